// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ui/Unit1.h"

#include "render/correction_notes.h"
#include "render/density_picture.h"
#include "render/elapsed_time.h"
#include "render/picture_files.h"
#include "render/pictures/pictures.h"
#include "saved/state_file.h"
#include "sim/clock.h"
#include "sim/engine.h"
#include "sim/particles.h"
#include "sim/scene.h"
#include "sim/start_up.h"
#include "sim/text.h"
#include "store/data_folder.h"
#include "store/documents_folder.h"
#include "store/settings.h"
#include "ui/about_box.h"
#include "ui/address_message.h"
#include "ui/edit_fields.h"
#include "ui/field_menu.h"
#include "ui/file_dialogs.h"
#include "ui/file_paths.h"
#include "ui/fit_to_screen.h"
#include "ui/label_control.h"
#include "ui/pending_changes.h"
#include "ui/picture_control.h"
#include "ui/screen_fit.h"
#include "ui/shot_file.h"
#include "ui/statistics_window.h"
#include "ui/video_recorder.h"
#include "ui/web_addresses.h"
#include "ui/window_style.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <thread>
#include <vector>

namespace orlith
{
namespace
{

// Width of the border around the client area, in the window's face colour.
constexpr int InnerBorder = 1;
// The client area as designed, before FormCreate fits it to the field.
constexpr int DesignedClientWidth = 1217;
constexpr int DesignedClientHeight = 999;
// The field picture lies right of the panel.
constexpr int FieldLeft = PanelWidth;

constexpr int ButtonWidth = 80;
constexpr int ButtonHeight = 40;
constexpr int EditLeft = 102;
constexpr int EditWidth = 95;
constexpr int EditHeight = 24;
constexpr int LabelLeft = 20;
constexpr int StatisticsTimerMilliseconds = 1000;
constexpr int ResetPumps = 10;
constexpr int ShotPumps = 10;
constexpr auto ExitPause = std::chrono::milliseconds(10);
// A pump of the run's events that takes longer than this was held by a menu
// or a dialog; ordinary pumps take a few milliseconds.
constexpr double HeldPumpSeconds = 0.25;

// The focused field's frame, wide enough to see on any picture.
constexpr int FieldFocusFrame = 3;

// Shot's key, which the field menu's "Save picture as..." holds and shows.
QKeySequence ShotKey()
{
    return QKeySequence(Qt::CTRL | Qt::Key_S);
}

// The name filters of the state files' dialogs.
QStringList StateFilters()
{
    return {QStringLiteral("Orlith state (*.state)"), QStringLiteral("All files (*)")};
}

// The parameter fields in the order of the window's lists of them.
constexpr std::array<TParameterField, 4> InputFields{
    TParameterField::Free, TParameterField::Flux, TParameterField::Diameter, TParameterField::Step};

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
    CreateControls();
    CreateKeyboard();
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

void TForm1::CreateControls()
{
    ClientArea = new QWidget(this);
    ClientArea->setGeometry(InnerBorder, InnerBorder, DesignedClientWidth, DesignedClientHeight);
    ScreenFit = new TFitToScreen(*this, *ClientArea, Layout, InnerBorder);
    TPictures pictures = MakePictures();

    // The panel picture first, so that it lies beneath every panel control.
    const auto picture =
        [this](TRaster&& bitmap, int left, int top, int width, int height, bool visible)
    {
        auto* image = new TImage(ClientArea);
        image->Picture() = std::move(bitmap);
        Layout.Place(image, QRect(left, top, width, height));
        image->setVisible(visible);
        return image;
    };
    Image3 = picture(std::move(pictures.Image3), 0, 0, PanelWidth, PanelHeight, true);
    Image1 = picture(TRaster(), 191, 104, 633, 601, true);
    Image2 = picture(std::move(pictures.Image2), 894, 40, 193, 129, false);
    part1 = picture(std::move(pictures.part1), 846, 253, 116, 356, false);
    part2 = picture(std::move(pictures.part2), 880, 364, 247, 597, false);
    ch = picture(std::move(pictures.ch), 991, 815, ChoiceMarkSize, ChoiceMarkSize, false);
    nch = picture(std::move(pictures.nch), 991, 836, ChoiceMarkSize, ChoiceMarkSize, false);
    ch1 = picture(std::move(pictures.ch1), 20, 272, ChoiceMarkSize, ChoiceMarkSize, true);
    ch2 = picture(std::move(pictures.ch2), 20, 297, ChoiceMarkSize, ChoiceMarkSize, true);
    ch3 = picture(std::move(pictures.ch3), 20, 322, ChoiceMarkSize, ChoiceMarkSize, true);
    ch4 = picture(std::move(pictures.ch4), 20, 347, ChoiceMarkSize, ChoiceMarkSize, true);

    const auto button = [this](const QString& caption, int left, int top)
    {
        auto* speedButton = new QToolButton(ClientArea);
        speedButton->setText(caption);
        StyleButton(speedButton);
        Layout.Place(speedButton, QRect(left, top, ButtonWidth, ButtonHeight));
        return speedButton;
    };
    SpeedButton1 = button(QStringLiteral("Start"), 20, 20);
    SpeedButton2 = button(QStringLiteral("Stop"), 120, 20);
    SpeedButton5 = button(QStringLiteral("Shot"), 20, 80);
    SpeedButton6 = button(QStringLiteral("Help"), 120, 80);
    SpeedButton3 = button(QStringLiteral("Reset"), 20, 140);
    SpeedButton4 = button(QStringLiteral("Exit"), 120, 140);

    const auto label =
        [this](const QString& caption, TLabelLook look, int left, int top, int width, int height)
    {
        auto* panelLabel = new TLabel(caption, ClientArea);
        StyleLabel(panelLabel, look);
        Layout.PlaceText(panelLabel, QRect(left, top, width, height));
        return panelLabel;
    };
    const auto fieldLabel = [&label](const QString& caption, int top, int width)
    { return label(caption, TLabelLook::Field, LabelLeft, top, width, 18); };
    const auto heading = [&label](const QString& caption, int left, int top, int width)
    { return label(caption, TLabelLook::Heading, left, top, width, 21); };

    Label8 = heading(QStringLiteral("Particle"), LabelLeft, 236, 51);
    Label12 = label(QStringLiteral(u"Positron (e\u207A)"), TLabelLook::Field, 50, 270, 78, 18);
    Label14 = label(QStringLiteral(u"Electron (e\u207B)"), TLabelLook::Field, 50, 295, 77, 18);
    Label17 = label(QStringLiteral(u"Meson (\u03C1\u2070)"), TLabelLook::Field, 50, 320, 69, 18);
    Label18 = label(QStringLiteral(u"Proton (p\u207A)"), TLabelLook::Field, 50, 345, 68, 18);
    Label9 = heading(QStringLiteral("Granules"), LabelLeft, 415, 62);
    Label2 = fieldLabel(QStringLiteral("Total"), 450, 30);
    Label20 = fieldLabel(QStringLiteral("Free"), 480, 28);
    Label7 = fieldLabel(QStringLiteral("Flux"), 510, 26);
    Label5 = fieldLabel(QStringLiteral("Diameter"), 540, 58);
    Label13 = heading(QStringLiteral("Data"), LabelLeft, 613, 32);
    Label6 = fieldLabel(QStringLiteral("Step"), 648, 28);
    Label1 = fieldLabel(QStringLiteral("Cycles"), 678, 39);
    Label3 = fieldLabel(QStringLiteral("Speed"), 708, 39);
    Label4 = fieldLabel(QStringLiteral("Collisions"), 738, 60);
    Label10 = fieldLabel(QStringLiteral("Time (s)"), 768, 50);
    Label15 = heading(QStringLiteral("Project:"), LabelLeft, 868, 54);
    Label11 = label(QStringLiteral("Orlith"), TLabelLook::Link, 101, 868, 93, 21);
    Label16 = heading(QStringLiteral("Coding:"), LabelLeft, 908, 53);
    Label19 = label(QStringLiteral("Tandrel Com"), TLabelLook::Link, 101, 908, 99, 21);

    const auto edit = [this](TEditLook look, int left, int top)
    {
        auto* box = new QLineEdit(QStringLiteral("0"), ClientArea);
        // Lines of any length, as the settings file holds them: a field that
        // cut them would read other values than the headless tool.
        box->setMaxLength(std::numeric_limits<int>::max());
        StyleEdit(box, look);
        Layout.Place(box, QRect(left, top, EditWidth, EditHeight));
        return box;
    };
    Edit2 = edit(TEditLook::Output, EditLeft, 447);
    Edit7 = edit(TEditLook::Free, EditLeft, 477);
    Edit9 = edit(TEditLook::Flux, EditLeft, 507);
    Edit5 = edit(TEditLook::Parameter, EditLeft, 537);
    Edit6 = edit(TEditLook::Parameter, EditLeft, 649);
    Edit1 = edit(TEditLook::Output, EditLeft, 679);
    Edit3 = edit(TEditLook::Output, EditLeft, 709);
    Edit4 = edit(TEditLook::Output, EditLeft, 739);
    Edit10 = edit(TEditLook::Output, EditLeft, 769);
    // Edit8 is never shown: the initial focus rests with it, that is with no
    // visible field, and the other boxes take the focus only when clicked.
    Edit8 = edit(TEditLook::Output, 642, 637);
    Edit8->hide();

    connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::Button1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm1::Button2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm1::Button4Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TForm1::Button3Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TForm1::SpeedButton5Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &TForm1::SpeedButton6Click);
    Label11->OnClick = [this] { Label11Click(); };
    Label19->OnClick = [this] { Label19Click(); };
    ch1->OnMouseUp = Label12->OnMouseUp = [this] { ch1MouseUp(); };
    ch2->OnMouseUp = Label14->OnMouseUp = [this] { ch2MouseUp(); };
    ch3->OnMouseUp = Label17->OnMouseUp = [this] { ch3MouseUp(); };
    ch4->OnMouseUp = Label18->OnMouseUp = [this] { ch4MouseUp(); };

    Timer1 = new QTimer(this);
    Timer1->setInterval(StatisticsTimerMilliseconds);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    Timer1->start();

    SaveDialog1 = MakeFileDialog(this, QStringLiteral("Save picture"), ShotNameFilters());
    SaveDialog1->setSizeGripEnabled(true);
    VideoDialog = MakeFileDialog(
        this, QStringLiteral("Record video"),
        {QStringLiteral("MP4 video (*.mp4)"), QStringLiteral("WebM video (*.webm)")});
    DensityDialog = MakeFileDialog(this, QStringLiteral("Save density map"),
                                   {QStringLiteral("PNG picture (*.png)")});
    SaveStateDialog = MakeFileDialog(this, QStringLiteral("Save state"), StateFilters());
    LoadStateDialog =
        MakeFileDialog(this, QStringLiteral("Load state"), StateFilters(), TDialogPurpose::Open);

    Statistics = new TStatisticsWindow(this);
    Video = std::make_unique<TVideoRecorder>(Recording, Image1);

    // Names for screen readers: the marks and their labels say which
    // particle they choose, the fields what they hold.
    const std::pair<QWidget*, QWidget*> particles[] = {
        {ch1, Label12}, {ch2, Label14}, {ch3, Label17}, {ch4, Label18}};
    const QString particleNames[] = {QStringLiteral("Positron"), QStringLiteral("Electron"),
                                     QStringLiteral("Meson"), QStringLiteral("Proton")};
    for (std::size_t i = 0; i < std::size(particles); ++i)
    {
        particles[i].first->setAccessibleName(particleNames[i]);
        particles[i].second->setAccessibleName(particleNames[i]);
    }
    const std::pair<QLineEdit*, TLabel*> captions[] = {
        {Edit2, Label2}, {Edit7, Label20}, {Edit9, Label7}, {Edit5, Label5},  {Edit6, Label6},
        {Edit1, Label1}, {Edit3, Label3},  {Edit4, Label4}, {Edit10, Label10}};
    for (const auto& [edit, caption] : captions)
        edit->setAccessibleName(caption->text());
    Image1->setAccessibleName(QStringLiteral("Field"));
}

void TForm1::CreateKeyboard()
{
    // Each command's key, shown in its button's tooltip. The shortcuts press
    // the buttons, so a key does exactly what a click does.
    const std::pair<QToolButton*, QKeySequence> keys[] = {
        {SpeedButton1, QKeySequence(Qt::Key_F5)},
        {SpeedButton2, QKeySequence(Qt::Key_Escape)},
        {SpeedButton5, ShotKey()},
        {SpeedButton6, QKeySequence(Qt::Key_F1)},
        {SpeedButton3, QKeySequence(Qt::CTRL | Qt::Key_R)},
        {SpeedButton4, QKeySequence(Qt::CTRL | Qt::Key_Q)}};
    for (const auto& [button, key] : keys)
    {
        // Two shortcuts on one key would cancel each other: Shot's key is the
        // field menu's (CreateFieldMenu), which presses Shot too.
        if (button != SpeedButton5)
        {
            auto* shortcut = new QShortcut(key, this);
            connect(shortcut, &QShortcut::activated, button, &QToolButton::click);
        }
        button->setToolTip(
            QStringLiteral("%1 (%2)").arg(button->text(), key.toString(QKeySequence::NativeText)));
        // Enter presses the focused button, as Space does.
        button->installEventFilter(this);
    }
    // Start shows pressed while a run is going.
    SpeedButton1->setCheckable(true);
    SpeedButton2->setEnabled(false);

    for (TImage* mark : ChoiceMarks())
    {
        mark->setFocusPolicy(Qt::TabFocus);
        mark->installEventFilter(this);
    }

    // The field takes the focus from the keyboard, for its menu (Menu key,
    // Shift+F10), and shows it with a frame.
    Image1->setFocusPolicy(Qt::TabFocus);
    Image1->SetFocusFrame(FieldFocusFrame);

    // Buttons in rows, then the particles, then the parameters, then the field.
    std::vector<QWidget*> order{SpeedButton1, SpeedButton2, SpeedButton5,
                                SpeedButton6, SpeedButton3, SpeedButton4};
    for (TImage* mark : ChoiceMarks())
        order.push_back(mark);
    for (QLineEdit* input : ParameterEdits())
        order.push_back(input);
    order.push_back(Image1);
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    for (QLineEdit* input : ParameterEdits())
    {
        // Enter in a parameter field applies the parameters.
        connect(input, &QLineEdit::returnPressed, this, &TForm1::Button4Click);
        connect(input, &QLineEdit::textChanged, this, &TForm1::ShowPendingChanges);
    }
}

void TForm1::CreateFieldMenu()
{
    // The field's context menu (right button; Menu key or Shift+F10 on the
    // focused field) holds the commands that the panel has no room for, each
    // with its key, which works anywhere in the window. New commands are added
    // to this list; an entry without a text is a separator.
    struct TEntry
    {
        QString Text;
        QKeySequence Key;
        void (TForm1::*Handler)();
    };
    const TEntry entries[] = {
        {QStringLiteral("Save picture as..."), ShotKey(), &TForm1::PressShot},
        {QStringLiteral("Save state..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
         &TForm1::SaveStateClick},
        {QStringLiteral("Load state..."), QKeySequence(Qt::CTRL | Qt::Key_O),
         &TForm1::LoadStateClick},
        {RecordVideoCaption(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R),
         &TForm1::RecordVideoClick},
        {QStringLiteral("Density map..."), QKeySequence(Qt::CTRL | Qt::Key_D),
         &TForm1::DensityMapClick},
        {QStringLiteral("Statistics..."), QKeySequence(Qt::CTRL | Qt::Key_T),
         &TForm1::StatisticsClick},
        {QString(), QKeySequence(), nullptr},
        {QStringLiteral("About Orlith"), QKeySequence(Qt::CTRL | Qt::Key_F1), &TForm1::AboutClick},
    };
    for (const TEntry& entry : entries)
    {
        auto* action = new QAction(entry.Text, Image1);
        Image1->addAction(action);
        if (entry.Handler == nullptr)
        {
            action->setSeparator(true);
            continue;
        }
        action->setShortcut(entry.Key);
        action->setShortcutVisibleInContextMenu(true);
        connect(action, &QAction::triggered, this, entry.Handler);
        if (entry.Handler == &TForm1::RecordVideoClick)
            RecordAction = action;
    }
    Image1->setContextMenuPolicy(Qt::ActionsContextMenu);
    new TFieldMenu(Image1);
}

void TForm1::PressShot()
{
    // The menu entry and its key do what a click on Shot does.
    SpeedButton5->click();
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
    const std::array<QLineEdit*, 4> inputs = ParameterEdits();
    std::array<std::string, 4> typed;
    for (std::size_t i = 0; i < inputs.size(); ++i)
        typed[i] = inputs[i]->text().toStdString();

    SetUpScene(State, *Fields, WindowSceneHooks());

    std::array<QString, 4> notes;
    for (std::size_t i = 0; i < inputs.size(); ++i)
        notes[i] = QString::fromStdString(ExplainCorrection(InputFields[i], typed[i], *Fields));
    Pending->NoteBuilt(Choice(), notes);

    // The first correction shows at once beside its field; each stays in its
    // field's tooltip.
    for (std::size_t i = 0; i < inputs.size(); ++i)
    {
        if (notes[i].isEmpty() || !inputs[i]->isVisible())
            continue;
        QToolTip::showText(inputs[i]->mapToGlobal(QPoint(0, inputs[i]->height())), notes[i],
                           inputs[i]);
        break;
    }
}

void TForm1::ShowPendingChanges()
{
    if (Pending)
        Pending->Show(Choice());
}

std::array<QLineEdit*, 4> TForm1::ParameterEdits() const
{
    return {Edit7, Edit9, Edit5, Edit6};
}

std::array<TImage*, 4> TForm1::ChoiceMarks() const
{
    return {ch1, ch2, ch3, ch4};
}

std::array<TLabel*, 4> TForm1::ChoiceNames() const
{
    return {Label12, Label14, Label17, Label18};
}

std::array<bool, 4> TForm1::Choice() const
{
    return {State.PositronChosen, State.ElectronChosen, State.MesonChosen, State.ProtonChosen};
}

void TForm1::StartSceneRecords()
{
    Recording.StartDensity(TDensityMap::DefaultSize);
    Statistics->Clear(SceneSubject());
    StatisticsClock.start();
    SampleFrom = 0;
    StatisticsCollisions = State.CollisionCount;
}

QString TForm1::SceneSubject() const
{
    const std::array<TLabel*, 4> names = ChoiceNames();
    const QString particle = State.ParticleKind >= 1 && State.ParticleKind <= names.size()
                                 ? names[State.ParticleKind - 1u]->text()
                                 : ToQString(std::string(ParticleName(State.ParticleKind)));
    const char separator = Fields->DecimalSeparator();
    return QStringLiteral("%1: Free %2, Flux %3, Diameter %4, Step %5, seed %6")
        .arg(particle, ToQString(IntToText(State.FreeCount)), ToQString(IntToText(State.FluxCount)),
             ToQString(FloatToText(State.Diameter, separator)),
             ToQString(FloatToText(State.Step, separator)), QString::number(RandomSeed));
}

double TForm1::StatisticsSeconds() const
{
    // The clock starts with the first scene; the pumps of its setup come first.
    return StatisticsClock.isValid() ? static_cast<double>(StatisticsClock.nsecsElapsed()) / 1e9
                                     : 0.0;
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

SceneHooks TForm1::WindowSceneHooks()
{
    return SceneHooks{.Yield = [this] { PumpEvents(); }, .Sprites = Renderer->SpriteHook()};
}

void TForm1::ShowChoiceMarks()
{
    ch1->SetPicture(State.PositronChosen ? ch->Picture() : nch->Picture());
    ch2->SetPicture(State.ElectronChosen ? ch->Picture() : nch->Picture());
    ch3->SetPicture(State.MesonChosen ? ch->Picture() : nch->Picture());
    ch4->SetPicture(State.ProtonChosen ? ch->Picture() : nch->Picture());
    ShowPendingChanges();
}

void TForm1::Button1Click()
{
    // The statistics count the run's time from here; Start during a run is
    // ignored, and so is its time.
    if (!State.Running)
        SampleFrom = StatisticsSeconds();
    Start(State, *this);
    // The last redraw of the run may have been held back: show it.
    if (FieldPending)
        ShowField(true);
    ShowRunState();
}

void TForm1::Button2Click()
{
    State.Running = false;
    ShowRunState();
    StopRecording();
}

void TForm1::Button4Click()
{
    State.Running = false;
    ShowRunState();
    StopRecording();
    for (int i = 0; i < ResetPumps; ++i)
        PumpEvents();
    SetUpWindowScene();
    Renderer->ClearField();
    RedrawField();
    StartSceneRecords();
}

void TForm1::Button3Click()
{
    State.Running = false;
    ShowRunState();
    StopRecording();
    PumpEvents();
    std::this_thread::sleep_for(ExitPause);
    // A settings file that cannot be written is passed over: the program ends
    // as asked.
    SaveSettings(DataFolder, CurrentSettings());
    RequestApplicationEnd();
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
    const QString chosen = ChooseFile(*SaveDialog1, FromPath(DataFolder));
    if (!chosen.isEmpty())
    {
        const TShotFile shot = ChooseShotFile(chosen, SaveDialog1->selectedNameFilter());
        // The dialog asked before replacing the name it returned, not the one
        // with the extension added.
        const bool declined =
            shot.Path != chosen && QFileInfo::exists(shot.Path) &&
            QMessageBox::question(this, QGuiApplication::applicationDisplayName(),
                                  QStringLiteral("\"%1\" already exists. Replace it?")
                                      .arg(QDir::toNativeSeparators(shot.Path))) !=
                QMessageBox::Yes;
        if (!declined)
        {
            const TSaveResult saved = shot.Format == TPictureFormat::Png
                                          ? SavePng(Image1->Picture(), ToPath(shot.Path))
                                          : SaveBitmap(Image1->Picture(), ToPath(shot.Path));
            if (!saved.Saved)
            {
                // The run stays stopped, so that the user sees what happened.
                QMessageBox::critical(
                    this, QGuiApplication::applicationDisplayName(),
                    QStringLiteral("The picture could not be saved as \"%1\": %2.")
                        .arg(QDir::toNativeSeparators(shot.Path), ToQString(saved.Error)));
                return;
            }
        }
    }
    // Also after a cancelled dialog.
    ResumeRun(wasRunning);
}

void TForm1::SaveStateClick()
{
    // The state is saved between two cycles, with the run paused meanwhile as
    // for a picture.
    const bool wasRunning = PauseRun(1);
    const QString file = ChooseFile(*SaveStateDialog, FromPath(DataFolder));
    if (!file.isEmpty() && !SaveStateTo(file))
        return;
    ResumeRun(wasRunning);
}

void TForm1::LoadStateClick()
{
    const bool wasRunning = PauseRun(1);
    const QString file = ChooseFile(*LoadStateDialog, FromPath(DataFolder));
    if (!file.isEmpty() && LoadStateFrom(file))
        return;
    // Cancelled or refused: the run goes on as before.
    ResumeRun(wasRunning);
}

bool TForm1::SaveStateTo(const QString& path)
{
    std::string error;
    if (WriteRunStateFile(ToPath(path), State, Image1->Picture(), ParameterTextsOf(State),
                          RandomSeed, error))
        return true;
    QMessageBox::critical(
        this, QGuiApplication::applicationDisplayName(),
        QStringLiteral("The state could not be saved: %1.").arg(ToQString(error)));
    return false;
}

bool TForm1::LoadStateFrom(const QString& path)
{
    std::string error;
    std::optional<TSavedRun> saved = ReadRunStateFile(ToPath(path), error);
    if (!saved)
    {
        QMessageBox::critical(
            this, QGuiApplication::applicationDisplayName(),
            QStringLiteral("The state could not be loaded: %1.").arg(ToQString(error)));
        return false;
    }
    // A run that is going on ends when the pump it is waiting in returns,
    // and touches nothing of the loaded state.
    State.Running = false;
    StopRecording();
    RestoreRunState(*saved, State);
    RandomSeed = saved->Seed;
    Image1->Picture() = std::move(saved->Field);

    // The fields as the scene setup of the saved run wrote them, with this
    // desktop's decimal separator.
    const char separator = Fields->DecimalSeparator();
    Fields->SetText(TParameterField::Free, IntToText(State.FreeCount));
    Fields->SetText(TParameterField::Flux, IntToText(State.FluxCount));
    Fields->SetText(TParameterField::Diameter, FloatToText(State.Diameter, separator));
    Fields->SetText(TParameterField::Step, FloatToText(State.Step, separator));
    Fields->SetText(TParameterField::Total, IntToText(State.TotalCount));
    Fields->SetText(TParameterField::Cycles, IntToText(State.CycleCount));
    Fields->SetText(TParameterField::Collisions, IntToText(State.CollisionCount));
    ShowChoiceMarks();
    Pending->NoteBuilt(Choice(), {});
    ShowRunState();
    ShowField(true);
    StartSceneRecords();
    // Told after the scene is shown, so that the user sees what continues.
    if (const std::string note = ArithmeticChangeNote(*saved); !note.empty())
        QMessageBox::information(this, QGuiApplication::applicationDisplayName(),
                                 QStringLiteral("%1: %2.").arg(path, ToQString(note)));
    return true;
}

void TForm1::RecordVideoClick()
{
    if (Video->Recording())
    {
        StopRecording();
        return;
    }
    if (const QString file = ChooseFile(*VideoDialog, FromPath(DataFolder)); !file.isEmpty())
        StartRecording(file);
}

QString TForm1::RecordVideoCaption() const
{
    return Video->Recording() ? QStringLiteral("Stop recording")
                              : QStringLiteral("Record video...");
}

bool TForm1::StartRecording(const QString& file)
{
    QString error;
    const bool started = Video->Start(file, Image1->Picture(), error);
    RecordAction->setText(RecordVideoCaption());
    if (!started)
        ShowSaveFailure(QStringLiteral("The video could not be recorded"), file, error);
    return started;
}

bool TForm1::StopRecording()
{
    QString error;
    const bool finished = Video->Stop(error);
    RecordAction->setText(RecordVideoCaption());
    if (!finished)
        ShowSaveFailure(QStringLiteral("The video could not be saved"), Video->FileName(), error);
    return finished;
}

void TForm1::DensityMapClick()
{
    if (const QString file = ChooseFile(*DensityDialog, FromPath(DataFolder)); !file.isEmpty())
        SaveDensityMap(file);
}

bool TForm1::SaveDensityMap(const QString& file)
{
    if (Recording.Density() == nullptr)
        return false;
    const std::vector<uint8_t> bytes = EncodePng(DrawDensityPicture(*Recording.Density(), State));
    const TSaveResult result = bytes.empty()
                                   ? TSaveResult{false, "the picture could not be encoded"}
                                   : WriteFileBytes(ToPath(file), bytes);
    if (!result.Saved)
        ShowSaveFailure(QStringLiteral("The density map could not be saved"), file,
                        ToQString(result.Error));
    return result.Saved;
}

void TForm1::StatisticsClick()
{
    Statistics->show();
    Statistics->raise();
    Statistics->activateWindow();
}

void TForm1::ShowSaveFailure(const QString& what, const QString& file, const QString& error)
{
    QMessageBox::critical(
        this, QGuiApplication::applicationDisplayName(),
        QStringLiteral("%1 as \"%2\": %3.").arg(what, QDir::toNativeSeparators(file), error));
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
    // The plots take the counts of Speed and Collisions, over the time the
    // run ran. A tick while a menu or a dialog holds the run finds it standing
    // still: the plots break there (PumpEvents starts the next sample when
    // the hold ends).
    const double now = StatisticsSeconds();
    if (QApplication::activePopupWidget() != nullptr ||
        QApplication::activeModalWidget() != nullptr)
        Statistics->BreakLines();
    else
        Statistics->AddSample({.Seconds = now,
                               .RunSeconds = now - SampleFrom,
                               .Cycles = int64_t{State.CycleCount} - State.LastCycleCount,
                               .Collisions = State.CollisionCount - StatisticsCollisions,
                               .CycleCount = State.CycleCount});
    SampleFrom = now;
    StatisticsCollisions = State.CollisionCount;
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

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const std::array<TImage*, 4> marks = ChoiceMarks();
    const auto mark = std::find(marks.begin(), marks.end(), watched);
    if (mark != marks.end() && ChooseWithKey(static_cast<int>(mark - marks.begin()), key))
        return true;
    if (auto* button = qobject_cast<QToolButton*>(watched);
        button != nullptr && (key == Qt::Key_Return || key == Qt::Key_Enter))
    {
        button->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool TForm1::ChooseWithKey(int markIndex, int key)
{
    // The marks act as one group of radio buttons: Space or Enter chooses the
    // particle of the focused mark, the arrows choose and focus a neighbour.
    const std::array<TImage*, 4> marks = ChoiceMarks();
    const std::array<void (TForm1::*)(), 4> choose{&TForm1::ch1MouseUp, &TForm1::ch2MouseUp,
                                                   &TForm1::ch3MouseUp, &TForm1::ch4MouseUp};
    int chosen = markIndex;
    if (key == Qt::Key_Up || key == Qt::Key_Left)
        chosen = (markIndex + 3) % 4;
    else if (key == Qt::Key_Down || key == Qt::Key_Right)
        chosen = (markIndex + 1) % 4;
    else if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter &&
             key != Qt::Key_Select)
        return false;
    marks[static_cast<std::size_t>(chosen)]->setFocus(Qt::TabFocusReason);
    (this->*choose[static_cast<std::size_t>(chosen)])();
    return true;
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
    // a run the screen is painted no more often than it refreshes.
    Renderer->RedrawField(team);
    Recording.AfterRedraw(State, Image1->Picture());
    ShowField(!State.Running);
}

qint64 TForm1::RefreshInterval() const
{
    const qreal refresh = screen() != nullptr ? screen()->refreshRate() : 0;
    return static_cast<qint64>(1000 / std::clamp<qreal>(refresh > 0 ? refresh : 60, 24, 240));
}

void TForm1::ShowField(bool now)
{
    if (now || !FieldShown.isValid() || FieldShown.elapsed() >= RefreshInterval())
    {
        Image1->update();
        FieldShown.start();
        FieldPending = false;
    }
    else
        FieldPending = true;
}

void TForm1::ShowCycleCount(int32_t count)
{
    // A run shows its count every tenth cycle, thousands of times a second,
    // and each new text costs the field a repaint: the text is set no more
    // often than the screen refreshes, and once more when the run stops
    // (ShowRunState).
    if (State.Running && CountShown.isValid() && CountShown.elapsed() < RefreshInterval())
        return;
    Edit1->setText(ToQString(IntToText(count)));
    CountShown.start();
}

void TForm1::PumpEvents()
{
    ShowRunState();
    const double before = StatisticsSeconds();
    QCoreApplication::processEvents();
    // A run held in this pump by a menu or a dialog ran only from its end on.
    const double after = StatisticsSeconds();
    if (State.Running && after - before > HeldPumpSeconds)
        SampleFrom = after;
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
