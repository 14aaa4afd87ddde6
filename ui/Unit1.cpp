// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ui/Unit1.h"

#include "render/density_picture.h"
#include "render/elapsed_time.h"
#include "render/picture_files.h"
#include "render/pictures/pictures.h"
#include "saved/state_file.h"
#include "sim/clock.h"
#include "sim/engine.h"
#include "sim/particles.h"
#include "sim/start_up.h"
#include "sim/text.h"
#include "store/data_folder.h"
#include "store/documents_folder.h"
#include "ui/about_box.h"
#include "ui/address_message.h"
#include "ui/edit_fields.h"
#include "ui/field_menu.h"
#include "ui/file_dialogs.h"
#include "ui/file_paths.h"
#include "ui/fit_to_screen.h"
#include "ui/form_keys.h"
#include "ui/label_control.h"
#include "ui/message_boxes.h"
#include "ui/pending_changes.h"
#include "ui/picture_control.h"
#include "ui/shot_file.h"
#include "ui/state_files.h"
#include "ui/statistics_sampler.h"
#include "ui/statistics_window.h"
#include "ui/video_recorder.h"
#include "ui/web_addresses.h"
#include "ui/window_style.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <thread>
#include <utility>

namespace orlith
{
namespace
{

// The field picture lies right of the panel.
constexpr int FieldLeft = PanelWidth;

constexpr int ResetPumps = 10;
constexpr int ShotPumps = 10;
constexpr auto ExitPause = std::chrono::milliseconds(10);

QString ToQString(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

} // namespace

TForm1::TForm1(SimulationState& state, QWidget* parent)
    // A title bar without buttons: Qt passes this on as Motif hints, which
    // KWin, xfwm, Mutter and openbox read; a fixed size also takes away
    // maximise where the window manager still shows buttons.
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      OpenAddress([](const QUrl& address) { return QDesktopServices::openUrl(address); }),
      State(state)
{
    setWindowTitle(QStringLiteral("Orlith - Particle Simulation 7.1"));
    setFont(FormFont());
    ClientArea = new QWidget(this);
    ClientArea->setGeometry(InnerBorder, InnerBorder, DesignedClientWidth, DesignedClientHeight);
    ScreenFit = new TFitToScreen(*this, *ClientArea, Layout, InnerBorder);
    CreateControls(this, ClientArea, Layout);
    ConnectControls();
    CreateFieldMenu();
    Fields = std::make_unique<TEditFields>(Edit5, Edit6, Edit9, Edit7, Edit2, Edit1, Edit4);
    Pending = std::make_unique<TPendingChanges>(ParameterEdits(), ChoiceMarks(), ChoiceNames());
    Renderer = std::make_unique<TFieldRenderer>(State, Image1->Picture(), part1->Picture(),
                                                part2->Picture(), [this] { PumpEvents(); });
    FormCreate();
}

TForm1::~TForm1()
{
    // The recorder finishes its video through Recording, which is destroyed
    // before it otherwise.
    Video.reset();
}

void TForm1::ConnectControls()
{
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::Button1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm1::Button2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm1::Button4Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TForm1::Button3Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TForm1::SpeedButton5Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &TForm1::SpeedButton6Click);
    Label11->OnClick = [this] { Label11Click(); };
    Label19->OnClick = [this] { Label19Click(); };
    const std::array<void (TForm1::*)(), 4> choose{&TForm1::ch1MouseUp, &TForm1::ch2MouseUp,
                                                   &TForm1::ch3MouseUp, &TForm1::ch4MouseUp};
    for (std::size_t i = 0; i < choose.size(); ++i)
        ChoiceMarks()[i]->OnMouseUp =
            ChoiceNames()[i]->OnMouseUp = [this, handler = choose[i]] { (this->*handler)(); };
    new TFormKeys(*this, *this, [this, choose](std::size_t i) { (this->*choose[i])(); });
    for (QLineEdit* input : ParameterEdits())
    {
        // Enter in a parameter field applies the parameters.
        connect(input, &QLineEdit::returnPressed, this, &TForm1::Button4Click);
        connect(input, &QLineEdit::textChanged, this, &TForm1::ShowPendingChanges);
    }

    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    Timer1->start();
    Statistics = new TStatisticsWindow(this);
    Sampler = std::make_unique<TStatisticsSampler>(*Statistics);
    Video = std::make_unique<TVideoRecorder>(Recording, Image1);
}

void TForm1::CreateFieldMenu()
{
    // The field's context menu (right button; Menu key or Shift+F10 on the
    // focused field) holds the commands that the panel has no room for. New
    // commands are added to this list.
    auto* menu = new TFieldMenu(Image1);
    const auto add =
        [this, menu](const QString& text, QKeyCombination key, void (TForm1::*command)())
    { return menu->AddCommand(text, key, [this, command] { (this->*command)(); }); };
    // The entry and its key do what a click on Shot does.
    menu->AddCommand(QStringLiteral("Save picture as..."), TFormKeys::ShotKey(),
                     [this] { SpeedButton5->click(); });
    add(QStringLiteral("Save state..."), Qt::CTRL | Qt::SHIFT | Qt::Key_S, &TForm1::SaveStateClick);
    add(QStringLiteral("Load state..."), Qt::CTRL | Qt::Key_O, &TForm1::LoadStateClick);
    Video->ShowCommandIn(
        add(RecordVideoCaption(), Qt::CTRL | Qt::SHIFT | Qt::Key_R, &TForm1::RecordVideoClick));
    add(QStringLiteral("Density map..."), Qt::CTRL | Qt::Key_D, &TForm1::DensityMapClick);
    add(QStringLiteral("Statistics..."), Qt::CTRL | Qt::Key_T, &TForm1::StatisticsClick);
    menu->AddSeparator();
    add(QStringLiteral("About Orlith"), Qt::CTRL | Qt::Key_F1, &TForm1::AboutClick);
}

void TForm1::AboutClick()
{
    ShowAboutBox(this);
}

void TForm1::FormCreate()
{
    // Qt paints every widget through a back buffer, so the window is double
    // buffered without being asked.

    // The documents folder by the XDG rules, as the headless tool finds it.
    if (!EnsureDataFolder(DataFolder, DocumentsFolder()))
    {
        QMessageBox::critical(nullptr, QStringLiteral("Error"),
                              QStringLiteral("Please run the application under Windows XP, "
                                             "Vista, 7 or 8!"));
        RequestApplicationEnd();
        return;
    }

    RandomSeed = ClockSeed();
    StartUp(State, RandomSeed, KindPositron);
    State.Running = false;
    SetParameterTexts(*Fields, DefaultParameterTexts(Fields->DecimalSeparator()));
    LoadStartSettings();
    ShowChoiceMarks();

    PlaceField();
    SetUpWindowScene();
    RedrawField();
    StartSceneRecords();
}

void TForm1::LoadStartSettings()
{
    // The settings file, where there is one, overrides the defaults shown.
    TSettings settings = CurrentSettings();
    const bool choiceLoaded = LoadSettings(DataFolder, settings);
    SetParameterTexts(*Fields, {settings.Free, settings.Flux, settings.Diameter, settings.Step});
    if (choiceLoaded)
        ChooseParticle(State, static_cast<uint8_t>(settings.Particle - '0'));
}

void TForm1::PlaceField()
{
    Layout.Place(Image1, QRect(FieldLeft, 0, State.FieldWidth, State.FieldHeight));
    // The black source picture cut to the field's size.
    Image1->Picture() = TRaster(State.FieldWidth, State.FieldHeight);
    Image1->Picture().Draw(0, 0, Image2->Picture());

    ScreenFit->FitContent(QSize(FieldLeft + State.FieldWidth, State.FieldHeight));
}

void TForm1::SetUpWindowScene()
{
    const std::array<std::string, 4> typed = Pending->Typed();
    SetUpScene(State, *Fields,
               {.Yield = [this] { PumpEvents(); }, .Sprites = Renderer->SpriteHook()});
    Pending->NoteSetUp(Choice(), typed, *Fields);
}

void TForm1::ShowPendingChanges()
{
    if (Pending)
        Pending->Show(Choice());
}

std::array<bool, 4> TForm1::Choice() const
{
    return {State.PositronChosen, State.ElectronChosen, State.MesonChosen, State.ProtonChosen};
}

void TForm1::StartSceneRecords()
{
    Recording.StartDensity(TDensityMap::DefaultSize, DensityCountingBeside(EngineThreads({})));
    // The statistics' title names the particle as its mark's label does.
    const std::array<TLabel*, 4> names = ChoiceNames();
    const QString particle = State.ParticleKind >= 1 && State.ParticleKind <= names.size()
                                 ? names[State.ParticleKind - 1u]->text()
                                 : QString::fromUtf8(ParticleName(State.ParticleKind));
    Sampler->StartScene(SceneSubject(State, particle, Fields->DecimalSeparator(), RandomSeed),
                        State.CollisionCount);
}

TSettings TForm1::CurrentSettings() const
{
    return TSettings{.Free = Edit7->text().toStdString(),
                     .Diameter = Edit5->text().toStdString(),
                     .Step = Edit6->text().toStdString(),
                     .Flux = Edit9->text().toStdString(),
                     // The particle the scene setup would build from the marks.
                     .Particle = static_cast<char>(
                         '0' + KindOfChoice(State.PositronChosen, State.ElectronChosen,
                                            State.MesonChosen, State.ProtonChosen, KindPositron))};
}

void TForm1::ShowChoiceMarks()
{
    const std::array<TImage*, 4> marks = ChoiceMarks();
    const std::array<bool, 4> choice = Choice();
    for (std::size_t i = 0; i < marks.size(); ++i)
        marks[i]->SetPicture(choice[i] ? ch->Picture() : nch->Picture());
    ShowPendingChanges();
}

void TForm1::Button1Click()
{
    // The statistics count the run's time from here; Start during a run is
    // ignored, and so is its time.
    if (!State.Running)
        Sampler->RunStarts();
    Start(State, *this);
    // The picture itself is shown again, with the last redraw of the run,
    // which may have been held back.
    ShowField();
    ShowRunState();
}

void TForm1::Button2Click()
{
    StopRun();
}

void TForm1::Button4Click()
{
    StopRun();
    for (int i = 0; i < ResetPumps; ++i)
        PumpEvents();
    SetUpWindowScene();
    Renderer->ClearField();
    RedrawField();
    StartSceneRecords();
}

void TForm1::Button3Click()
{
    StopRun();
    PumpEvents();
    std::this_thread::sleep_for(ExitPause);
    // A settings file that cannot be written is passed over: the program ends
    // as asked.
    SaveSettings(DataFolder, CurrentSettings());
    RequestApplicationEnd();
}

void TForm1::StopRun()
{
    State.Running = false;
    ShowRunState();
    StopRecording();
}

bool TForm1::PauseRun(int pumps)
{
    const bool wasRunning = State.Running;
    State.Running = false;
    ShowRunState();
    for (int i = 0; i < pumps; ++i)
        PumpEvents();
    return wasRunning;
}

void TForm1::ResumeRun(bool wasRunning)
{
    // The run goes on, its time counted afresh.
    if (wasRunning)
        Button1Click();
}

void TForm1::SpeedButton5Click()
{
    const bool wasRunning = PauseRun(ShotPumps);
    const QString chosen = SaveDialog1->Choose(FromPath(DataFolder));
    // A picture that could not be saved leaves the run stopped, so that the
    // user sees what happened; a cancelled dialog lets it go on.
    if (!chosen.isEmpty() &&
        !SaveShot(this, Image1->Picture(), chosen, SaveDialog1->SelectedNameFilter()))
        return;
    ResumeRun(wasRunning);
}

void TForm1::SaveStateClick()
{
    // The state is saved between two cycles, with the run paused meanwhile as
    // for a picture.
    const bool wasRunning = PauseRun(1);
    const QString file = SaveStateDialog->Choose(FromPath(DataFolder));
    if (!file.isEmpty() && !SaveStateTo(file))
        return;
    ResumeRun(wasRunning);
}

void TForm1::LoadStateClick()
{
    const bool wasRunning = PauseRun(1);
    const QString file = LoadStateDialog->Choose(FromPath(DataFolder));
    if (!file.isEmpty() && LoadStateFrom(file))
        return;
    // Cancelled or refused: the run goes on as before.
    ResumeRun(wasRunning);
}

bool TForm1::SaveStateTo(const QString& path)
{
    return SaveStateFile(this, path, State, Image1->Picture(), RandomSeed);
}

bool TForm1::LoadStateFrom(const QString& path)
{
    std::optional<TSavedRun> saved = LoadStateFile(this, path);
    if (!saved)
        return false;
    // A run that is going on ends when the pump it is waiting in returns,
    // and touches nothing of the loaded state.
    StopRun();
    RestoreRunState(*saved, State);
    RandomSeed = saved->Seed;
    Image1->Picture() = std::move(saved->Field);

    // The fields as the scene setup of the saved run wrote them, with this
    // desktop's decimal separator.
    SetParameterTexts(*Fields, ParameterTextsOf(State, Fields->DecimalSeparator()));
    SetCountTexts(*Fields, State);
    ShowChoiceMarks();
    Pending->NoteBuilt(Choice(), {});
    ShowField();
    StartSceneRecords();
    // Told after the scene is shown, so that the user sees what continues.
    ShowArithmeticChange(this, path, *saved);
    return true;
}

void TForm1::RecordVideoClick()
{
    if (Video->Recording())
    {
        StopRecording();
        return;
    }
    if (const QString file = VideoDialog->Choose(FromPath(DataFolder)); !file.isEmpty())
        StartRecording(file);
}

QString TForm1::RecordVideoCaption() const
{
    return Video->CommandText();
}

bool TForm1::StartRecording(const QString& file)
{
    QString error;
    const bool started = Video->Start(file, Image1->Picture(), error);
    if (!started)
        ShowSaveFailure(this, QStringLiteral("The video could not be recorded"), file, error);
    return started;
}

bool TForm1::StopRecording()
{
    QString error;
    const bool finished = Video->Stop(error);
    if (!finished)
        ShowSaveFailure(this, QStringLiteral("The video could not be saved"), Video->FileName(),
                        error);
    return finished;
}

void TForm1::DensityMapClick()
{
    if (const QString file = DensityDialog->Choose(FromPath(DataFolder)); !file.isEmpty())
        SaveDensityMap(file);
}

bool TForm1::SaveDensityMap(const QString& file)
{
    if (Recording.Density() == nullptr)
        return false;
    const TSaveResult result =
        SavePng(DrawDensityPicture(*Recording.Density(), State), ToPath(file));
    if (!result.Saved)
        ShowSaveFailure(this, QStringLiteral("The density map could not be saved"), file,
                        ToQString(result.Error));
    return result.Saved;
}

void TForm1::StatisticsClick()
{
    Statistics->show();
    Statistics->raise();
    Statistics->activateWindow();
}

void TForm1::SpeedButton6Click()
{
    OpenWebPage(HelpPageUrl());
}

void TForm1::Label11Click()
{
    OpenWebPage(ProjectPageUrl());
}

void TForm1::Label19Click()
{
    OpenWebPage(MakerPageUrl());
}

void TForm1::OpenWebPage(const QUrl& address)
{
    // Without a browser the address is shown instead, for the user to copy.
    if (!OpenAddress(address))
        ShowAddressMessage(address, this);
    PumpEvents();
}

void TForm1::ch1MouseUp()
{
    ChooseFromMark(KindPositron);
}

void TForm1::ch2MouseUp()
{
    ChooseFromMark(KindElectron);
}

void TForm1::ch3MouseUp()
{
    ChooseFromMark(KindMeson);
}

void TForm1::ch4MouseUp()
{
    ChooseFromMark(KindProton);
}

void TForm1::ChooseFromMark(uint8_t kind)
{
    // The choice takes effect at the next scene setup; the scene and a run in
    // progress stay as they are.
    if (State.*ChoiceFlag(kind))
        return;
    orlith::ChooseParticle(State, kind);
    ShowChoiceMarks();
}

void TForm1::Timer1Timer()
{
    if (!State.Running)
        return;
    Edit4->setText(ToQString(IntToText(State.CollisionCount)));
    Edit3->setText(ToQString(IntToText(int64_t{State.CycleCount} - State.LastCycleCount)));
    // The plots take the counts of Speed and Collisions. A tick while a menu
    // or a dialog holds the run finds it standing still.
    Sampler->Tick(State, QApplication::activePopupWidget() != nullptr ||
                             QApplication::activeModalWidget() != nullptr);
    State.LastCycleCount = State.CycleCount;
    State.ElapsedSeconds = ElapsedSeconds(State.StartTime, Now());
    Edit10->setText(ToQString(ElapsedTimeText(State.ElapsedSeconds)));
    PumpEvents();
}

void TForm1::RequestApplicationEnd()
{
    EndRequested = true;
    // Ends the event loop once every handler on the stack has returned; before
    // the loop has started this does nothing, and the program entry looks at
    // ApplicationEndRequested instead.
    QCoreApplication::quit();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // The desktop may close the window (window manager, Alt+F4, logout) while
    // a run is going, and the run loop sits on the stack beneath this event.
    // Exit stops the run, so that loop ends when the pump returns, and saves
    // the settings; the window object stays alive until the event loop has
    // ended.
    event->accept();
    if (!EndRequested)
        Button3Click();
}

void TForm1::ShowRunState()
{
    // Start shows pressed during a run; Stop can be pressed only then.
    const bool shownRunning = SpeedButton2->isEnabled();
    if (SpeedButton1->isChecked() != State.Running)
        SpeedButton1->setChecked(State.Running);
    SpeedButton2->setEnabled(State.Running);
    if (State.Running || !shownRunning)
        return;
    // A run that stopped (Stop, Exit, a dialog that pauses it) shows the
    // counts it stopped at, which a saved state holds too: Cycles is shown
    // only every tenth cycle and Collisions only at the timer's ticks.
    Edit1->setText(ToQString(IntToText(State.CycleCount)));
    Edit4->setText(ToQString(IntToText(State.CollisionCount)));
    // Until the next run, the plots have nothing to show.
    Statistics->BreakLines();
}

void TForm1::RedrawField()
{
    TWorkTeam alone(1);
    RedrawField(alone);
}

void TForm1::RedrawField(TWorkTeam& team)
{
    // The raster is redrawn every tenth cycle, as the results require; during
    // a run the screen is painted no more often than it refreshes, and the
    // redraws that it shows widen the field to the screen's pixels as they
    // go (screen_pixels.h).
    const bool shown = FieldShown.Pass(RefreshInterval(screen()), !State.Running);
    TScreenPixels* widened = shown && State.Running ? &ShownPixels : nullptr;
    Recording.Redraw(*Renderer, State, Image1->Picture(), team, widened);
    if (shown)
        ShowField(widened);
    else
        FieldPending = true;
}

void TForm1::ShowField(const TScreenPixels* widened)
{
    FieldPending = false;
    Image1->ShowWidened(widened);
    Image1->update();
    CountDue = State.Running;
}

void TForm1::ShowCycleCount(int32_t count)
{
    // A run shows its count every tenth cycle, thousands of times a second,
    // and each new text costs a repaint. The text changes with the field
    // instead: the pump after a redraw that was let through paints both at
    // once, so that each refresh of the screen costs one paint and one copy
    // to the display, not two. The run's last count is shown when it stops
    // (ShowRunState).
    if (std::exchange(CountDue, false) || !State.Running)
        Edit1->setText(ToQString(IntToText(count)));
}

void TForm1::PumpEvents()
{
    ShowRunState();
    const double before = Sampler->Seconds();
    QCoreApplication::processEvents();
    Sampler->AfterPump(before, State.Running);
}

void TForm1::Beep()
{
    QApplication::beep();
}

double TForm1::Now()
{
    return NowInDays();
}

} // namespace orlith
