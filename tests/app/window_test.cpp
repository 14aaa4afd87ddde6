// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// Drives the real main window on Qt's offscreen platform, in a home folder of
// its own, so that the documents folder, the data folder and the settings file
// are the test's. Runs of the engine are started through the window and
// stopped by timers, which fire inside the engine's event pump as a user's
// clicks would.

#include "render/density_picture.h"
#include "render/field_renderer.h"
#include "render/viridis.h"
#include "sim/arithmetic.h"
#include "sim/clock.h"
#include "sim/engine.h"
#include "sim/move_kernel.h"
#include "sim/text.h"
#include "tests/support/bitmap_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/video_probe.h"
#include "ui/Unit1.h"
#include "ui/address_message.h"
#include "ui/application_icon.h"
#include "ui/label_control.h"
#include "ui/picture_control.h"
#include "ui/refresh_gate.h"
#include "ui/screen_fit.h"
#include "ui/statistics_window.h"
#include "ui/video_recorder.h"
#include "ui/web_addresses.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFontInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

using namespace orlith;

namespace
{

constexpr TColor GranuleGrey{139, 139, 172};
constexpr TColor FluxYellow{223, 223, 64};

// The home folder of the whole test run; set by main before Qt starts.
QString TestHome;

// The window with a simulation state of its own, as the program entry makes it.
struct TWindow
{
    std::unique_ptr<SimulationState> State = std::make_unique<SimulationState>();
    std::unique_ptr<TForm1> Form = std::make_unique<TForm1>(*State);

    const TRaster& Field() const { return Form->Image1->Picture(); }
    QString DataFolder() const { return QString::fromStdString(Form->DataFolder); }
};

// Runs `action` once `condition` holds, tested at every pass of the event
// loop: inside a run, at every pump of the engine.
void When(QObject* context, std::function<bool()> condition, std::function<void()> action)
{
    auto* timer = new QTimer(context);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, context,
                     [timer, condition = std::move(condition), action = std::move(action)]
                     {
                         if (!condition())
                             return;
                         timer->stop();
                         action();
                     });
    timer->start();
}

// Answers the next modal dialog of type T once it shows.
template <typename T> void Answer(QObject* context, std::function<void(T*)> answer)
{
    When(
        context,
        []
        {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            return dialog != nullptr && dialog->isVisible();
        },
        [answer = std::move(answer)]
        { answer(qobject_cast<T*>(QApplication::activeModalWidget())); });
}

// Presses Save: the dialog's own checks run (default suffix, overwrite prompt)
// as for a user's click.
void Confirm(QFileDialog* dialog)
{
    static_cast<QDialog*>(dialog)->accept();
}

// Starts a run with the Start button. A run that nothing stops within half a
// minute is stopped here and reported through the result.
bool RunWithWatchdog(TWindow& window)
{
    bool timedOut = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout,
                     [&]
                     {
                         timedOut = true;
                         window.State->Running = false;
                     });
    watchdog.start(30000);
    QTest::mouseClick(window.Form->SpeedButton1, Qt::LeftButton);
    return !timedOut;
}

// Stops the run once it has counted at least `cycles` cycles in all.
void StopAfter(TWindow& window, int32_t cycles)
{
    When(
        window.Form.get(), [&window, cycles] { return window.State->CycleCount >= cycles; },
        [&window] { QTest::mouseClick(window.Form->SpeedButton2, Qt::LeftButton); });
}

// A scene of 1000 granules and no flux keeps runs quick.
void UseSmallScene(TWindow& window)
{
    window.Form->Edit7->setText(QStringLiteral("1000"));
    window.Form->Edit9->setText(QStringLiteral("0"));
    window.Form->Button4Click();
    QCOMPARE(window.State->TotalCount, 1000);
}

// Whether the window's field control paints every pixel of the field
// picture in its colour.
bool ShowsFieldAsItIs(const TWindow& window)
{
    const QImage view = window.Form->Image1->grab().toImage();
    const TRaster& field = window.Field();
    if (view.size() != QSize(field.Width(), field.Height()))
        return false;
    for (int y = 0; y < field.Height(); ++y)
        for (int x = 0; x < field.Width(); ++x)
        {
            const TColor colour = field.Pixel(x, y);
            if (view.pixel(x, y) != qRgb(colour.R, colour.G, colour.B))
                return false;
        }
    return true;
}

// The passes in which a window paints what changed in it (one for each
// update request it gets), and the passes of a run that painted the field
// and the Cycles box.
class TPaintPasses : public QObject
{
  public:
    explicit TPaintPasses(TWindow& window) : Window(window)
    {
        for (QWidget* widget :
             {static_cast<QWidget*>(window.Form.get()), static_cast<QWidget*>(window.Form->Image1),
              static_cast<QWidget*>(window.Form->Edit1)})
            widget->installEventFilter(this);
    }

    std::set<int> FieldPasses;
    std::set<int> CountPasses;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest && watched == Window.Form.get())
            ++Pass;
        else if (event->type() == QEvent::Paint && Window.State->Running)
            (watched == Window.Form->Image1 ? FieldPasses : CountPasses).insert(Pass);
        return false;
    }

  private:
    TWindow& Window;
    int Pass = 0;
};

// Whether every non-black pixel of `sprite` shows in `field` at (left, top).
bool SpriteShownAt(const TRaster& field, const TRaster& sprite, int32_t left, int32_t top)
{
    int32_t shown = 0;
    for (int32_t y = 0; y < sprite.Height(); ++y)
    {
        for (int32_t x = 0; x < sprite.Width(); ++x)
        {
            const TColor colour = sprite.Pixel(x, y);
            if (colour == ColorBlack)
                continue;
            if (!field.Contains(left + x, top + y) || field.Pixel(left + x, top + y) != colour)
                return false;
            ++shown;
        }
    }
    return shown > 0;
}

int32_t CountPixels(const TRaster& field, TColor colour)
{
    int32_t count = 0;
    for (int32_t y = 0; y < field.Height(); ++y)
        for (int32_t x = 0; x < field.Width(); ++x)
            count += field.Pixel(x, y) == colour ? 1 : 0;
    return count;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Whether `bytes` is a 24-bit 1000 x 1000 Windows bitmap of `picture`.
bool IsBitmapOf(const QByteArray& bytes, const TRaster& picture)
{
    const std::optional<TRaster> read =
        ReadBitmapFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return read && read->Width() == 1000 && read->Height() == 1000 && SamePicture(*read, picture);
}

std::string Text(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

// The entry of the field's context menu with the text `text`.
QAction* MenuEntry(const TForm1& form, const QString& text)
{
    for (QAction* action : form.Image1->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// What a test compares of a window's run: counters, texts, picture, points.
struct TRunSnapshot
{
    explicit TRunSnapshot(const TWindow& window)
        : Cycles(window.State->CycleCount), Collisions(window.State->CollisionCount),
          Kind(window.State->ParticleKind), Picture(window.Field())
    {
        const TForm1& form = *window.Form;
        // Not Collisions: a run shows it at the timer's ticks only.
        for (const QLineEdit* edit :
             {form.Edit1, form.Edit2, form.Edit5, form.Edit6, form.Edit7, form.Edit9})
            Texts.push_back(edit->text());
        const SimulationState& state = *window.State;
        for (std::size_t i = 0; i < static_cast<std::size_t>(state.FreeCount); ++i)
            Points.push_back({state.GranulePool.X[i], state.GranulePool.Y[i],
                              state.GranulePool.Heading[i],
                              static_cast<double>(state.GranulePool.Contact[i])});
    }
    // What differs from `other`, or nothing.
    QString Difference(const TRunSnapshot& other) const
    {
        if (Cycles != other.Cycles || Collisions != other.Collisions || Kind != other.Kind)
            return QStringLiteral("counters or particle");
        if (Texts != other.Texts)
            return QStringLiteral("field texts: ") + Texts.join(u' ') + QStringLiteral(" / ") +
                   other.Texts.join(u' ');
        if (Points != other.Points)
            return QStringLiteral("points");
        if (!SamePicture(Picture, other.Picture))
            return QStringLiteral("picture");
        return {};
    }

    int32_t Cycles;
    int64_t Collisions;
    uint8_t Kind;
    TRaster Picture;
    QStringList Texts;
    std::vector<std::array<double, 4>> Points;
};

} // namespace

class TWindowTest : public QObject
{
    Q_OBJECT

  public slots:
    // Stands in for the desktop's browser.
    void OpenUrl(const QUrl& url) { OpenedUrls.append(url); }

  private slots:
    void init();
    void cleanup();

    void firstStartShowsDefaultsAndScene();
    void windowHasTheDesignedLayout();
    void fieldPictureIsShownAsItIs();
    void runShowsTheFieldAsItIs();
    void runPaintsCountWithField();
    void refreshGateKeepsTheScreensRate();
    void choiceByMarkOrLabelWithAnyButton();
    void sameChoiceTwiceChangesNothing();
    void choiceTakesEffectAtReset();
    void startStopStartContinuesCounts();
    void startDuringRunIsIgnored();
    void resetDuringRunBuildsNewScene();
    void shotWhileIdleWritesBitmap();
    void shotFormatFollowsExtensionOrFilter_data();
    void shotFormatFollowsExtensionOrFilter();
    void shotDuringRunCancelledRestartsRun();
    void shotWriteFailureLeavesRunStopped();
    void exitWritesSettingsAndNextStartReadsThem();
    void exitDuringRunCountsNoFurtherCycle();
    void timerShowsStatistics();
    void timerDoesNothingWhileIdle();
    void decimalSeparatorFollowsLocale();
    void helpAndLinksOpenTheirPages();
    void invalidDocumentsEntryMeansDocumentsInHome_data();
    void invalidDocumentsEntryMeansDocumentsInHome();
    void settingsLinesOfAnyLengthAreKept();
    void closeRequestDuringRunEndsRun();
    void closeRequestDuringRunEndsProgram();
    void applicationIconHasItsSizes();

    // The window on real desktops: screens, keys, feedback.
    void fitScales_data();
    void fitScales();
    void windowFitsTheScreen();
    void shortcutsPressTheirButtons_data();
    void shortcutsPressTheirButtons();
    void tabOrderAndKeysOfFocusedControls();
    void startShowsPressedDuringRun();
    void pendingChangesAreMarked();
    void correctionsAreExplained_data();
    void correctionsAreExplained();
    void addressShownWithoutBrowser_data();
    void addressShownWithoutBrowser();
    void fieldMenuSavesPicture();
    void fieldMenuSavesAndLoadsState();
    void fileDialogsLiveOnlyWhileShown();
    void loadedStateContinuesTheRun();
    void badStateFileChangesNothing();
    void stateThatCannotBeSavedIsReported();
    void stateOfAnEarlierArithmeticLoadsWithANote();
    void fieldMenuRecordsVideo();
    void resetFinishesRecording();
    void fieldMenuSavesDensityMapOfTheSceneSoFar();
    void filesThatDoNotFitKeepTheEarlierOnes();
    void fieldMenuShowsLiveStatistics();
    void fieldMenuFromTheKeyboard_data();
    void fieldMenuFromTheKeyboard();
    void fieldMenuEntriesHaveTheirKeys_data();
    void fieldMenuEntriesHaveTheirKeys();
    void aboutBoxTellsBuildLicenceAndEngine();
    void statisticsLeaveOutIdleAndHeldSeconds();
    void statisticsLinesBreakAndTitleNamesTheScene();
    void stoppedRunShowsItsCounts_data();
    void stoppedRunShowsItsCounts();
    void buttonStatesShowAtAGlance();

  private:
    QString SettingsPath() const
    {
        return TestHome + QStringLiteral("/Documents/Tandrel/Orlith/orlith.txt");
    }

    QList<QUrl> OpenedUrls;
};

void TWindowTest::init()
{
    // Each test starts as a first start: no settings, no pictures.
    QDir(TestHome + QStringLiteral("/Documents")).removeRecursively();
    QFile::remove(TestHome + QStringLiteral("/.config/user-dirs.dirs"));
    QLocale::setDefault(QLocale::system());
    OpenedUrls.clear();
}

void TWindowTest::cleanup()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QLocale::setDefault(QLocale::system());
}

void TWindowTest::firstStartShowsDefaultsAndScene()
{
    TWindow window;
    TForm1& form = *window.Form;
    const SimulationState& state = *window.State;

    QCOMPARE(window.DataFolder(), TestHome + QStringLiteral("/Documents/Tandrel/Orlith/"));
    QVERIFY(QDir(window.DataFolder()).exists());
    QVERIFY(!form.ApplicationEndRequested());
    QVERIFY(!state.Running);

    const std::pair<QLineEdit*, const char*> fields[] = {
        {form.Edit7, "20000"}, {form.Edit9, "500"}, {form.Edit2, "20500"}, {form.Edit5, "0.01"},
        {form.Edit6, "0.002"}, {form.Edit1, "0"},   {form.Edit4, "0"},     {form.Edit3, "0"},
        {form.Edit10, "0"},    {form.Edit8, "0"}};
    for (const auto& [edit, text] : fields)
        QCOMPARE(Text(edit), std::string(text));

    QVERIFY(state.PositronChosen && !state.ElectronChosen && !state.MesonChosen &&
            !state.ProtonChosen);
    QCOMPARE(state.ParticleKind, KindPositron);
    QVERIFY(SamePicture(form.ch1->Picture(), form.ch->Picture()));
    for (const TImage* mark : {form.ch2, form.ch3, form.ch4})
        QVERIFY(SamePicture(mark->Picture(), form.nch->Picture()));

    // The field: black, the lens stamped at its place, every flux point and
    // granule drawn in its colour, and nothing else.
    const TRaster& field = window.Field();
    QCOMPARE(field.Width(), 1000);
    QCOMPARE(field.Height(), 1000);
    QVERIFY(SpriteShownAt(field, form.part1->Picture(), 442, 323));
    const QRect sprite(442, 323, 116, 356);
    QCOMPARE(CountPixels(field, FluxYellow), 500);
    for (int32_t i = 0; i < state.FluxCount; ++i)
    {
        const TGranule& point = state.FluxPool[static_cast<std::size_t>(i)];
        QCOMPARE(field.Pixel(point.PixX, 999 - point.PixY), FluxYellow);
    }
    for (int32_t i = 0; i < state.FreeCount; ++i)
    {
        const TGranule& point = state.GranulePool[static_cast<std::size_t>(i)];
        const TColor colour = field.Pixel(point.PixX, 999 - point.PixY);
        QVERIFY(colour == GranuleGrey || colour == FluxYellow ||
                sprite.contains(point.PixX, 999 - point.PixY));
    }
    QVERIFY(CountPixels(field, GranuleGrey) > 19000);
    for (int32_t y = 0; y < 1000; ++y)
    {
        for (int32_t x = 0; x < 1000; ++x)
        {
            const TColor colour = field.Pixel(x, y);
            if (colour != ColorBlack && colour != GranuleGrey && colour != FluxYellow)
                QVERIFY2(sprite.contains(x, y), "a stray colour outside the lens");
        }
    }
}

void TWindowTest::windowHasTheDesignedLayout()
{
    TWindow window;
    TForm1& form = *window.Form;

    QCOMPARE(form.windowTitle(), QStringLiteral("Orlith - Particle Simulation 7.1"));
    // The client area holds the 220-pixel panel and the field, with a 1-pixel
    // border all round; no title-bar buttons; not resizable.
    QCOMPARE(form.size(), QSize(1222, 1002));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    for (const Qt::WindowType button : {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                                        Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint})
        QVERIFY(!flags.testFlag(button));
    QCOMPARE(form.Image1->mapTo(&form, QPoint(0, 0)), QPoint(221, 1));

    // What a person sees of the panel: the field right of it, every control
    // inside it, none over another, each caption whole and on the line of
    // its field, the buttons in rows of two, the marks beside their names.
    QCOMPARE(form.Image3->geometry(), QRect(0, 0, 220, 1000));
    QCOMPARE(form.Image1->geometry(), QRect(220, 0, 1000, 1000));
    const std::tuple<TLabel*, QLineEdit*, QString> fields[] = {
        {form.Label2, form.Edit2, QStringLiteral("Total")},
        {form.Label20, form.Edit7, QStringLiteral("Free")},
        {form.Label7, form.Edit9, QStringLiteral("Flux")},
        {form.Label5, form.Edit5, QStringLiteral("Diameter")},
        {form.Label6, form.Edit6, QStringLiteral("Step")},
        {form.Label1, form.Edit1, QStringLiteral("Cycles")},
        {form.Label3, form.Edit3, QStringLiteral("Speed")},
        {form.Label4, form.Edit4, QStringLiteral("Collisions")},
        {form.Label10, form.Edit10, QStringLiteral("Time (s)")},
    };
    const std::tuple<TImage*, TLabel*, QString> particles[] = {
        {form.ch1, form.Label12, QStringLiteral(u"Positron (e\u207A)")},
        {form.ch2, form.Label14, QStringLiteral(u"Electron (e\u207B)")},
        {form.ch3, form.Label17, QStringLiteral(u"Meson (\u03C1\u2070)")},
        {form.ch4, form.Label18, QStringLiteral(u"Proton (p\u207A)")},
    };
    const std::tuple<TLabel*, QString> others[] = {
        {form.Label8, QStringLiteral("Particle")},    {form.Label9, QStringLiteral("Granules")},
        {form.Label13, QStringLiteral("Data")},       {form.Label15, QStringLiteral("Project:")},
        {form.Label11, QStringLiteral("Orlith")},     {form.Label16, QStringLiteral("Coding:")},
        {form.Label19, QStringLiteral("Tandrel Com")}};
    std::vector<QWidget*> panel;
    const auto seenWhole = [&panel](TLabel* label, const QString& caption)
    {
        QCOMPARE(label->text(), caption);
        QVERIFY(!label->autoFillBackground());
        QVERIFY2(label->fontMetrics().horizontalAdvance(caption) <= label->width(),
                 qPrintable(caption + QStringLiteral(" is cut off")));
        panel.push_back(label);
    };
    const auto sameLine = [](const QWidget* a, const QWidget* b)
    { return std::abs(a->geometry().center().y() - b->geometry().center().y()) <= 3; };
    for (const auto& [label, edit, caption] : fields)
    {
        seenWhole(label, caption);
        QVERIFY2(sameLine(label, edit), qPrintable(caption));
        QVERIFY(label->geometry().right() < edit->geometry().left());
        QCOMPARE(edit->size(), form.Edit2->size());
        QCOMPARE(edit->x(), form.Edit2->x());
        panel.push_back(edit);
    }
    for (std::size_t i = 0; i < std::size(particles); ++i)
    {
        const auto& [mark, name, caption] = particles[i];
        seenWhole(name, caption);
        QVERIFY2(sameLine(mark, name), qPrintable(caption));
        QVERIFY(mark->geometry().right() < name->geometry().left());
        if (i > 0)
            QVERIFY(std::get<0>(particles[i - 1])->geometry().bottom() < mark->y());
        panel.push_back(mark);
    }
    for (const auto& [label, caption] : others)
        seenWhole(label, caption);
    // Start Stop, Shot Help, Reset Exit.
    QToolButton* const rows[3][2] = {{form.SpeedButton1, form.SpeedButton2},
                                     {form.SpeedButton5, form.SpeedButton6},
                                     {form.SpeedButton3, form.SpeedButton4}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column)
        {
            QToolButton* const button = rows[row][column];
            QCOMPARE(button->size(), form.SpeedButton1->size());
            QCOMPARE(button->x(), rows[0][column]->x());
            QCOMPARE(button->y(), rows[row][0]->y());
            if (row > 0)
                QVERIFY(rows[row - 1][column]->geometry().bottom() < button->y());
            if (column > 0)
                QVERIFY(rows[row][0]->geometry().right() < button->x());
            panel.push_back(button);
        }
    // The sections top to bottom: buttons, particles, granules, data, links.
    QVERIFY(form.SpeedButton3->geometry().bottom() < form.Label8->y());
    QVERIFY(form.Label18->geometry().bottom() < form.Label9->y());
    QVERIFY(form.Label5->geometry().bottom() < form.Label13->y());
    QVERIFY(form.Label10->geometry().bottom() < form.Label15->y());
    for (std::size_t i = 0; i < panel.size(); ++i)
    {
        QVERIFY2(form.Image3->geometry().contains(panel[i]->geometry()),
                 qPrintable(panel[i]->accessibleName() + QStringLiteral(" leaves the panel")));
        for (std::size_t j = 0; j < i; ++j)
            QVERIFY2(!panel[i]->geometry().intersects(panel[j]->geometry()),
                     qPrintable(QStringLiteral("%1 over %2")
                                    .arg(panel[i]->objectName() + panel[i]->accessibleName(),
                                         panel[j]->objectName() + panel[j]->accessibleName())));
    }
    for (TLabel* link : {form.Label11, form.Label19})
    {
        QVERIFY(link->font().underline());
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(link->font().pixelSize(), 17);
    }
    QCOMPARE(form.Label2->font().pixelSize(), 15);
    QCOMPARE(form.Label9->font().pixelSize(), 17);
    QCOMPARE(form.SpeedButton1->font().pixelSize(), 19);
    QCOMPARE(form.Edit2->font().pixelSize(), 15);
    if (QFontDatabase::hasFamily(QStringLiteral("Carlito")))
        QCOMPARE(QFontInfo(form.Label2->font()).family(), QStringLiteral("Carlito"));
    const std::tuple<QToolButton*, QString> captions[] = {
        {form.SpeedButton1, QStringLiteral("Start")}, {form.SpeedButton2, QStringLiteral("Stop")},
        {form.SpeedButton3, QStringLiteral("Reset")}, {form.SpeedButton4, QStringLiteral("Exit")},
        {form.SpeedButton5, QStringLiteral("Shot")},  {form.SpeedButton6, QStringLiteral("Help")}};
    for (const auto& [button, caption] : captions)
    {
        QCOMPARE(button->text(), caption);
        QVERIFY(button->autoRaise());
    }

    for (QLineEdit* output : {form.Edit1, form.Edit2, form.Edit3, form.Edit4, form.Edit10})
        QVERIFY(output->isReadOnly());
    for (QLineEdit* input : {form.Edit5, form.Edit6, form.Edit7, form.Edit9})
        QVERIFY(!input->isReadOnly());
    for (QLineEdit* edit : {form.Edit1, form.Edit2, form.Edit3, form.Edit4, form.Edit5, form.Edit6,
                            form.Edit7, form.Edit9, form.Edit10})
    {
        QVERIFY(edit->alignment().testFlag(Qt::AlignRight));
        // Only the parameters are tab stops; the statistics are not.
        QCOMPARE(bool(edit->focusPolicy() & Qt::TabFocus), !edit->isReadOnly());
    }
    for (QWidget* hidden : {static_cast<QWidget*>(form.Edit8), static_cast<QWidget*>(form.Image2),
                            static_cast<QWidget*>(form.part1), static_cast<QWidget*>(form.part2),
                            static_cast<QWidget*>(form.ch), static_cast<QWidget*>(form.nch)})
        QVERIFY(hidden->isHidden());
    QVERIFY(form.Timer1->isActive());
    QCOMPARE(form.Timer1->interval(), 1000);

    // Shown, no visible field holds the keyboard focus.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(focused == nullptr || !focused->isVisible());
}

void TWindowTest::fieldPictureIsShownAsItIs()
{
    TWindow window;
    QCOMPARE(window.Form->Image1->grab().size(), QSize(1000, 1000));
    // Every pixel in its colour: the scene's bodies give red, green and blue
    // apart, so a paint that swapped two of them would show.
    QVERIFY(ShowsFieldAsItIs(window));
    const TColor body = window.Field().Pixel(442 + 58, 323 + 178);
    QVERIFY(body.R != body.B);
    // A change to the picture shows at the next paint, with nothing copied in
    // between.
    window.Form->Image1->Picture().SetPixel(3, 4, TColor{1, 2, 3});
    QCOMPARE(window.Form->Image1->grab().toImage().pixelColor(3, 4), QColor(1, 2, 3));
    QVERIFY(ShowsFieldAsItIs(window));
}

void TWindowTest::runShowsTheFieldAsItIs()
{
    TWindow window;
    SimulationState& state = *window.State;
    // Cycles changes only with a paint of the field, so a pump that finds it
    // showing the count just reached follows a redraw that is to be shown.
    // Three of them, a while apart, then Stop.
    int looks = 0;
    int32_t lookedAt = 0;
    bool shownDuringRun = true;
    QTimer looking;
    QObject::connect(&looking, &QTimer::timeout,
                     [&]
                     {
                         if (looks == 3 || state.CycleCount < lookedAt + 200 ||
                             Text(window.Form->Edit1) != IntToText(state.CycleCount))
                             return;
                         lookedAt = state.CycleCount;
                         shownDuringRun = shownDuringRun && ShowsFieldAsItIs(window);
                         if (++looks == 3)
                             QTest::mouseClick(window.Form->SpeedButton2, Qt::LeftButton);
                     });
    looking.start(0);
    QVERIFY(RunWithWatchdog(window));
    QCOMPARE(looks, 3);
    QVERIFY(shownDuringRun);
    // Once the run has stopped, the picture itself is shown again.
    window.Form->Image1->Picture().SetPixel(3, 4, TColor{1, 2, 3});
    QVERIFY(ShowsFieldAsItIs(window));
}

void TWindowTest::runPaintsCountWithField()
{
    TWindow window;
    UseSmallScene(window);
    window.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.Form.get()));
    TPaintPasses passes(window);
    // A run long enough for a few dozen refreshes of the screen.
    QElapsedTimer running;
    running.start();
    When(
        window.Form.get(), [&running] { return running.elapsed() >= 500; },
        [&window] { QTest::mouseClick(window.Form->SpeedButton2, Qt::LeftButton); });
    QVERIFY(RunWithWatchdog(window));
    // The count is shown during the run, never more often than the field,
    // and always in the same paint as the field: one paint per refresh.
    QVERIFY2(passes.CountPasses.size() >= 5,
             qPrintable(QString::number(passes.CountPasses.size())));
    for (const int pass : passes.CountPasses)
        QVERIFY2(passes.FieldPasses.count(pass) == 1, qPrintable(QString::number(pass)));
}

void TWindowTest::refreshGateKeepsTheScreensRate()
{
    // A screen that refreshes 60 times a second is painted at most 60 times
    // a second: its interval is not rounded down to whole milliseconds.
    using std::chrono::nanoseconds;
    const nanoseconds second = std::chrono::seconds(1);
    QVERIFY(std::chrono::abs(RefreshInterval(nullptr) * 60 - second) < nanoseconds(100));
    const QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen != nullptr);
    const double hertz =
        std::clamp<double>(screen->refreshRate() > 0 ? screen->refreshRate() : 60, 24, 240);
    QVERIFY(std::abs(static_cast<double>(RefreshInterval(screen).count()) * hertz - 1e9) < 1e3);

    TRefreshGate gate;
    const nanoseconds hour = std::chrono::hours(1);
    QVERIFY(gate.Pass(hour));
    QVERIFY(!gate.Pass(hour));
    QVERIFY(gate.Pass(hour, true));
    QVERIFY(!gate.Pass(hour));
    QVERIFY(gate.Pass(nanoseconds(0)));
}

void TWindowTest::choiceByMarkOrLabelWithAnyButton()
{
    TWindow window;
    TForm1& form = *window.Form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    const std::tuple<QWidget*, Qt::MouseButton, bool SimulationState::*> clicks[] = {
        {form.ch2, Qt::LeftButton, &SimulationState::ElectronChosen},
        {form.Label17, Qt::RightButton, &SimulationState::MesonChosen},
        {form.ch4, Qt::MiddleButton, &SimulationState::ProtonChosen},
        {form.Label12, Qt::RightButton, &SimulationState::PositronChosen},
        {form.Label14, Qt::LeftButton, &SimulationState::ElectronChosen},
        {form.ch3, Qt::RightButton, &SimulationState::MesonChosen},
        {form.Label18, Qt::MiddleButton, &SimulationState::ProtonChosen},
    };
    const bool SimulationState::*allFlags[] = {
        &SimulationState::PositronChosen, &SimulationState::ElectronChosen,
        &SimulationState::MesonChosen, &SimulationState::ProtonChosen};
    const TImage* marks[] = {form.ch1, form.ch2, form.ch3, form.ch4};
    for (const auto& [source, button, flag] : clicks)
    {
        QTest::mouseClick(source, button);
        for (std::size_t i = 0; i < 4; ++i)
        {
            const bool chosen = allFlags[i] == flag;
            QCOMPARE((*window.State).*allFlags[i], chosen);
            const TRaster& expected = chosen ? form.ch->Picture() : form.nch->Picture();
            QVERIFY(SamePicture(marks[i]->Picture(), expected));
        }
    }
}

void TWindowTest::sameChoiceTwiceChangesNothing()
{
    TWindow window;
    TForm1& form = *window.Form;
    // The positron is chosen; its handler must not even show the marks again,
    // so a mark changed behind its back stays as it is.
    form.ch1->SetPicture(form.nch->Picture());
    QTest::mouseClick(form.ch1, Qt::LeftButton);
    QTest::mouseClick(form.Label12, Qt::RightButton);
    QVERIFY(window.State->PositronChosen);
    QVERIFY(!window.State->ElectronChosen && !window.State->MesonChosen &&
            !window.State->ProtonChosen);
    QVERIFY(SamePicture(form.ch1->Picture(), form.nch->Picture()));
}

void TWindowTest::choiceTakesEffectAtReset()
{
    TWindow window;
    TForm1& form = *window.Form;
    UseSmallScene(window);
    form.ch4MouseUp();
    QCOMPARE(window.State->ParticleKind, KindPositron);
    QVERIFY(SpriteShownAt(window.Field(), form.part1->Picture(), 442, 323));

    QTest::mouseClick(form.SpeedButton3, Qt::LeftButton);
    QCOMPARE(window.State->ParticleKind, KindProton);
    QVERIFY(SpriteShownAt(window.Field(), form.part1->Picture(), 137, 323));
    QVERIFY(SpriteShownAt(window.Field(), form.part2->Picture(), 377, 202));
    QVERIFY(SpriteShownAt(window.Field(), form.part1->Picture(), 746, 323));
    // The positron's lens is gone: the field was cleared before the redraw.
    QVERIFY(!SpriteShownAt(window.Field(), form.part1->Picture(), 442, 323));
}

void TWindowTest::startStopStartContinuesCounts()
{
    TWindow window;
    UseSmallScene(window);
    SimulationState& state = *window.State;

    StopAfter(window, 50);
    QVERIFY(RunWithWatchdog(window));
    QVERIFY(!state.Running);
    const int32_t firstCycles = state.CycleCount;
    const double firstStart = state.StartTime;
    QVERIFY(firstCycles >= 50);
    // Stopped in the pump, which follows the display of a count ending in 1.
    QCOMPARE(firstCycles % 10, 1);
    QCOMPARE(Text(window.Form->Edit1), IntToText(firstCycles));
    QVERIFY(std::abs(firstStart - NowInDays()) < 60.0 / 86400);
    const int64_t firstCollisions = state.CollisionCount;

    StopAfter(window, firstCycles + 50);
    QVERIFY(RunWithWatchdog(window));
    QVERIFY(state.CycleCount >= firstCycles + 50);
    QCOMPARE(Text(window.Form->Edit1), IntToText(state.CycleCount));
    QVERIFY(state.CollisionCount >= firstCollisions);
    QVERIFY(state.StartTime > firstStart);
}

void TWindowTest::startDuringRunIsIgnored()
{
    TWindow window;
    UseSmallScene(window);
    SimulationState& state = *window.State;

    bool returnedAtOnce = false;
    When(
        window.Form.get(), [&state] { return state.CycleCount >= 21; },
        [&]
        {
            const int32_t cycles = state.CycleCount;
            const double started = state.StartTime;
            QTest::mouseClick(window.Form->SpeedButton1, Qt::LeftButton);
            // A second run would have counted cycles before returning here.
            returnedAtOnce =
                state.Running && state.CycleCount == cycles && state.StartTime == started;
            state.Running = false;
        });
    QVERIFY(RunWithWatchdog(window));
    QVERIFY(returnedAtOnce);
    QVERIFY(!state.Running);
}

void TWindowTest::resetDuringRunBuildsNewScene()
{
    TWindow window;
    TForm1& form = *window.Form;
    UseSmallScene(window);
    SimulationState& state = *window.State;
    form.Edit3->setText(QStringLiteral("77"));
    form.Edit10->setText(QStringLiteral("5"));

    When(
        &form, [&state] { return state.CycleCount >= 31; },
        [&]
        {
            form.Edit7->setText(QStringLiteral("2000"));
            form.ch4MouseUp();
            QTest::mouseClick(form.SpeedButton3, Qt::LeftButton);
        });
    QVERIFY(RunWithWatchdog(window));

    QVERIFY(!state.Running);
    QCOMPARE(state.CycleCount, 0);
    QCOMPARE(state.CollisionCount, int64_t{0});
    QCOMPARE(state.FreeCount, 2000);
    QCOMPARE(state.ParticleKind, KindProton);
    QCOMPARE(Text(form.Edit1), std::string("0"));
    QCOMPARE(Text(form.Edit4), std::string("0"));
    QCOMPARE(Text(form.Edit2), std::string("2000"));
    // Speed and Time keep their values until the next run's first tick.
    QCOMPARE(Text(form.Edit3), std::string("77"));
    QCOMPARE(Text(form.Edit10), std::string("5"));
    QVERIFY(SpriteShownAt(window.Field(), form.part2->Picture(), 377, 202));
    QCOMPARE(CountPixels(window.Field(), FluxYellow), 0);
}

void TWindowTest::shotWhileIdleWritesBitmap()
{
    TWindow window;
    TForm1& form = *window.Form;
    QString directory;
    QString title;
    QStringList filters;
    QString suffix;
    Answer<QFileDialog>(&form,
                        [&](QFileDialog* dialog)
                        {
                            directory = dialog->directory().absolutePath();
                            title = dialog->windowTitle();
                            filters = dialog->nameFilters();
                            suffix = dialog->defaultSuffix();
                            dialog->selectFile(QStringLiteral("pic"));
                            Confirm(dialog);
                        });
    QTest::mouseClick(form.SpeedButton5, Qt::LeftButton);

    QCOMPARE(title, QStringLiteral("Save picture"));
    QCOMPARE(directory, QDir(window.DataFolder()).absolutePath());
    QCOMPARE(filters,
             (QStringList{QStringLiteral("Bitmap (*.bmp)"), QStringLiteral("PNG image (*.png)")}));
    QCOMPARE(suffix, QStringLiteral("bmp"));
    QVERIFY(IsBitmapOf(ReadFile(window.DataFolder() + QStringLiteral("pic.bmp")), window.Field()));
    QVERIFY(!window.State->Running);
    QCOMPARE(window.State->CycleCount, 0);
}

void TWindowTest::shotFormatFollowsExtensionOrFilter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("png");
    const QString bmp = QStringLiteral("Bitmap (*.bmp)");
    const QString png = QStringLiteral("PNG image (*.png)");
    QTest::newRow("bare, bitmap filter") << "pic" << bmp << "pic.bmp" << false;
    QTest::newRow("bare, png filter") << "pic" << png << "pic.png" << true;
    QTest::newRow("png typed, bitmap filter") << "field.png" << bmp << "field.png" << true;
    QTest::newRow("bmp typed, png filter") << "field.bmp" << png << "field.bmp" << false;
    QTest::newRow("capitals") << "FIELD.PNG" << bmp << "FIELD.PNG" << true;
    QTest::newRow("other extension, bitmap") << "run.v2" << bmp << "run.v2.bmp" << false;
    QTest::newRow("other extension, png") << "run.jpg" << png << "run.jpg.png" << true;
}

void TWindowTest::shotFormatFollowsExtensionOrFilter()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(bool, png);
    TWindow window;
    Answer<QFileDialog>(window.Form.get(),
                        [&](QFileDialog* dialog)
                        {
                            dialog->selectNameFilter(filter);
                            // As the dialog does when the user picks a filter.
                            emit dialog->filterSelected(filter);
                            dialog->selectFile(typed);
                            Confirm(dialog);
                        });
    window.Form->SpeedButton5Click();
    const QByteArray bytes = ReadFile(window.DataFolder() + written);
    if (!png)
    {
        QVERIFY(IsBitmapOf(bytes, window.Field()));
        return;
    }
    QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
    const QImage image = QImage::fromData(bytes, "PNG");
    QCOMPARE(image.size(), QSize(1000, 1000));
    for (const QPoint at : {QPoint(0, 0), QPoint(500, 500), QPoint(999, 999)})
    {
        const TColor colour = window.Field().Pixel(at.x(), at.y());
        QCOMPARE(image.pixelColor(at), QColor(colour.R, colour.G, colour.B));
    }
    // Only the one file.
    QCOMPARE(QDir(window.DataFolder()).entryList(QDir::Files).size(), 1);
}

void TWindowTest::shotDuringRunCancelledRestartsRun()
{
    TWindow window;
    TForm1& form = *window.Form;
    UseSmallScene(window);
    SimulationState& state = *window.State;

    int32_t cyclesAtShot = -1;
    double startAtShot = 0;
    bool restarted = false;
    bool stoppedWhileDialogOpen = false;
    When(
        &form, [&state] { return state.CycleCount >= 31; },
        [&]
        {
            cyclesAtShot = state.CycleCount;
            startAtShot = state.StartTime;
            Answer<QFileDialog>(&form,
                                [&](QFileDialog* dialog)
                                {
                                    stoppedWhileDialogOpen = !state.Running;
                                    dialog->reject();
                                });
            // The restarted run counts on; stop it once it has.
            When(
                &form, [&] { return state.Running && state.CycleCount >= cyclesAtShot + 20; },
                [&]
                {
                    restarted = state.StartTime > startAtShot;
                    state.Running = false;
                });
            QTest::mouseClick(form.SpeedButton5, Qt::LeftButton);
        });
    QVERIFY(RunWithWatchdog(window));

    QVERIFY(stoppedWhileDialogOpen);
    QVERIFY(restarted);
    QVERIFY(state.CycleCount >= cyclesAtShot + 20);
    QVERIFY(!state.Running);
    QVERIFY(QDir(window.DataFolder()).entryList(QDir::Files).isEmpty());
}

void TWindowTest::shotWriteFailureLeavesRunStopped()
{
    TWindow window;
    TForm1& form = *window.Form;
    UseSmallScene(window);
    SimulationState& state = *window.State;
    const QString target = window.DataFolder() + QStringLiteral("missing/pic.bmp");

    double startAtShot = 0;
    QString error;
    bool critical = false;
    When(
        &form, [&state] { return state.CycleCount >= 31; },
        [&]
        {
            startAtShot = state.StartTime;
            Answer<QFileDialog>(&form,
                                [&](QFileDialog* dialog)
                                {
                                    Answer<QMessageBox>(&form,
                                                        [&](QMessageBox* box)
                                                        {
                                                            error = box->text();
                                                            critical = box->icon() ==
                                                                       QMessageBox::Critical;
                                                            box->accept();
                                                        });
                                    dialog->selectFile(target);
                                    Confirm(dialog);
                                });
            QTest::mouseClick(form.SpeedButton5, Qt::LeftButton);
        });
    QVERIFY(RunWithWatchdog(window));

    QVERIFY(critical);
    QVERIFY2(error.contains(QString::fromUtf8(std::strerror(ENOENT))), qPrintable(error));
    QVERIFY(error.contains(QStringLiteral("pic.bmp")));
    QVERIFY(!state.Running);
    QCOMPARE(state.StartTime, startAtShot); // not started again
    QVERIFY(!QFile::exists(target));
}

void TWindowTest::exitWritesSettingsAndNextStartReadsThem()
{
    {
        TWindow window;
        window.Form->Button3Click();
        QVERIFY(window.Form->ApplicationEndRequested());
        const QByteArray written = ReadFile(SettingsPath());
        QCOMPARE(written.size(), 28);
        QCOMPARE(written, QByteArray("20000\r\n0.01\r\n0.002\r\n500\r\n1\r\n"));
    }
    {
        // Changes not yet applied by Reset are saved as they stand.
        TWindow window;
        window.Form->Edit7->setText(QStringLiteral("100"));
        QTest::mouseClick(window.Form->ch4, Qt::LeftButton);
        QTest::mouseClick(window.Form->SpeedButton4, Qt::LeftButton);
        QCOMPARE(ReadFile(SettingsPath()), QByteArray("100\r\n0.01\r\n0.002\r\n500\r\n4\r\n"));
    }
    TWindow window;
    TForm1& form = *window.Form;
    QCOMPARE(Text(form.Edit7), std::string("1000")); // corrected by the scene setup
    QCOMPARE(Text(form.Edit2), std::string("1500"));
    QVERIFY(window.State->ProtonChosen && !window.State->PositronChosen);
    QCOMPARE(window.State->ParticleKind, KindProton);
    QVERIFY(SamePicture(form.ch4->Picture(), form.ch->Picture()));
    QVERIFY(SamePicture(form.ch1->Picture(), form.nch->Picture()));
    QVERIFY(SpriteShownAt(window.Field(), form.part1->Picture(), 137, 323));
}

void TWindowTest::exitDuringRunCountsNoFurtherCycle()
{
    TWindow window;
    UseSmallScene(window);
    SimulationState& state = *window.State;
    int32_t cyclesAtExit = -1;
    When(
        window.Form.get(), [&state] { return state.CycleCount >= 21; },
        [&]
        {
            cyclesAtExit = state.CycleCount;
            QTest::mouseClick(window.Form->SpeedButton4, Qt::LeftButton);
        });
    QVERIFY(RunWithWatchdog(window));
    QCOMPARE(state.CycleCount, cyclesAtExit);
    QVERIFY(!state.Running);
    QVERIFY(window.Form->ApplicationEndRequested());
    QCOMPARE(ReadFile(SettingsPath()), QByteArray("1000\r\n0.01\r\n0.002\r\n0\r\n1\r\n"));
}

// The texts of other times are tested without a window (elapsed_time_test).
void TWindowTest::timerShowsStatistics()
{
    TWindow window;
    SimulationState& state = *window.State;
    // Only the tick driven here: the handler pumps events once, and on a slow
    // machine the window's own timer may have a tick waiting by then.
    window.Form->Timer1->stop();
    // A run going for 61 and a half seconds (clear of the whole-second edge).
    state.Running = true;
    state.StartTime = NowInDays() - 61.5 / 86400;
    state.CycleCount = 1234567;
    state.LastCycleCount = 1000;
    state.CollisionCount = int64_t{5000000000};

    window.Form->Timer1Timer();
    state.Running = false;
    QCOMPARE(window.Form->Edit10->text(), QStringLiteral("1 : 01"));
    QCOMPARE(state.ElapsedSeconds, 61);
    QCOMPARE(Text(window.Form->Edit3), std::string("1233567"));
    QCOMPARE(state.LastCycleCount, 1234567);
    QCOMPARE(Text(window.Form->Edit4), std::string("5000000000"));
}

void TWindowTest::timerDoesNothingWhileIdle()
{
    TWindow window;
    SimulationState& state = *window.State;
    state.StartTime = NowInDays() - 100.0 / 86400;
    state.CycleCount = 500;
    window.Form->Timer1Timer();
    QCOMPARE(Text(window.Form->Edit10), std::string("0"));
    QCOMPARE(Text(window.Form->Edit3), std::string("0"));
    QCOMPARE(state.LastCycleCount, 0);
    QCOMPARE(state.ElapsedSeconds, 0);
}

void TWindowTest::decimalSeparatorFollowsLocale()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TWindow window;
    QCOMPARE(Text(window.Form->Edit5), std::string("0,01"));
    QCOMPARE(Text(window.Form->Edit6), std::string("0,002"));
    QCOMPARE(Text(window.Form->Edit7), std::string("20000"));
    QCOMPARE(Text(window.Form->Edit2), std::string("20500"));
    window.Form->Edit5->setText(QStringLiteral("0,02"));
    window.Form->Button4Click();
    QCOMPARE(window.State->Diameter, 0.02);
    window.Form->Button3Click();
    QCOMPARE(ReadFile(SettingsPath()), QByteArray("20000\r\n0,02\r\n0,002\r\n500\r\n1\r\n"));
}

void TWindowTest::helpAndLinksOpenTheirPages()
{
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "OpenUrl");
    TWindow window;
    TForm1& form = *window.Form;

    QTest::mouseClick(form.SpeedButton6, Qt::LeftButton);
    QTest::mouseClick(form.Label11, Qt::LeftButton);
    QTest::mouseClick(form.Label19, Qt::LeftButton);
    QTest::mouseClick(form.Label11, Qt::RightButton); // no click
    QCOMPARE(OpenedUrls, (QList<QUrl>{HelpPageUrl(), ProjectPageUrl(), MakerPageUrl()}));
    QCOMPARE(HelpPageUrl().path(), QStringLiteral("/software.htm"));
    QCOMPARE(HelpPageUrl().host(), ProjectPageUrl().host());
    for (const QUrl& page : OpenedUrls)
        QCOMPARE(page.scheme(), QStringLiteral("https"));

    // Opening a page does not stop a run.
    UseSmallScene(window);
    OpenedUrls.clear();
    bool stillRunning = false;
    When(
        &form, [&window] { return window.State->CycleCount >= 11; },
        [&]
        {
            QTest::mouseClick(form.SpeedButton6, Qt::LeftButton);
            stillRunning = window.State->Running;
            window.State->Running = false;
        });
    QVERIFY(RunWithWatchdog(window));
    QVERIFY(stillRunning);
    QCOMPARE(OpenedUrls, QList<QUrl>{HelpPageUrl()});
}

void TWindowTest::invalidDocumentsEntryMeansDocumentsInHome_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::newRow("empty") << QByteArray("XDG_DOCUMENTS_DIR=\n");
    QTest::newRow("relative") << QByteArray("XDG_DOCUMENTS_DIR=\"OrlithRelativeDocs\"\n");
}

// The user-dirs file allows only absolute folders: another entry is passed
// over, and no folder is made under the current one.
void TWindowTest::invalidDocumentsEntryMeansDocumentsInHome()
{
    QFETCH(QByteArray, entry);
    QDir().mkpath(TestHome + QStringLiteral("/.config"));
    QFile dirs(TestHome + QStringLiteral("/.config/user-dirs.dirs"));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write(entry);
    dirs.close();

    TWindow window;
    QCOMPARE(window.DataFolder(), TestHome + QStringLiteral("/Documents/Tandrel/Orlith/"));
    QVERIFY(QDir(window.DataFolder()).exists());
    QVERIFY(!window.Form->ApplicationEndRequested());
    QVERIFY(!QDir(QStringLiteral("OrlithRelativeDocs")).exists());
    QVERIFY(!QDir(QStringLiteral("Tandrel")).exists());
}

// A line longer than a line edit takes by default (32767 characters) reaches
// the field whole, and a field text of any length is saved whole: the window
// and the headless tool read the same values from one file.
void TWindowTest::settingsLinesOfAnyLengthAreKept()
{
    // Blanks around a number are allowed: cut after 32767 characters this
    // would read 50.
    const QByteArray free = QByteArray(32765, ' ') + "5000";
    QDir().mkpath(TestHome + QStringLiteral("/Documents/Tandrel/Orlith"));
    QFile file(SettingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(free + "\r\n0.01\r\n0.002\r\n0\r\n1\r\n");
    file.close();

    TWindow window;
    QCOMPARE(window.State->FreeCount, 5000);
    QCOMPARE(Text(window.Form->Edit7), std::string("5000"));

    const QByteArray typed = QByteArray(40000, '7');
    window.Form->Edit7->setText(QString::fromLatin1(typed));
    window.Form->Button3Click();
    QCOMPARE(ReadFile(SettingsPath()), typed + "\r\n0.01\r\n0.002\r\n0\r\n1\r\n");
}

void TWindowTest::closeRequestDuringRunEndsRun()
{
    TWindow window;
    TForm1& form = *window.Form;
    UseSmallScene(window);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    int32_t cyclesAtClose = -1;
    When(
        &form, [&window] { return window.State->CycleCount >= 21; },
        [&]
        {
            cyclesAtClose = window.State->CycleCount;
            form.close();
        });
    QVERIFY(RunWithWatchdog(window));
    QCOMPARE(window.State->CycleCount, cyclesAtClose);
    QVERIFY(!window.State->Running);
    QVERIFY(form.isHidden());
    QVERIFY(form.ApplicationEndRequested());
    // Closing is Exit: the settings are saved.
    QCOMPARE(ReadFile(SettingsPath()), QByteArray("1000\r\n0.01\r\n0.002\r\n0\r\n1\r\n"));
}

void TWindowTest::closeRequestDuringRunEndsProgram()
{
    // As in the program: the run is started from the event loop, the desktop
    // closes the window while it goes, and the event loop must end with it.
    TWindow window;
    TForm1& form = *window.Form;
    UseSmallScene(window);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    bool runReturned = false;
    bool timedOut = false;
    QTimer::singleShot(0, &form,
                       [&]
                       {
                           form.Button1Click();
                           runReturned = true;
                       });
    When(
        &form, [&window] { return window.State->CycleCount >= 21; }, [&form] { form.close(); });
    QTimer::singleShot(30000, &form,
                       [&]
                       {
                           timedOut = true;
                           window.State->Running = false;
                           QCoreApplication::exit(2);
                       });
    const int result = QApplication::exec();

    QVERIFY(!timedOut);
    QCOMPARE(result, 0);
    QVERIFY(runReturned);
    QVERIFY(!window.State->Running);
    QVERIFY(form.isHidden());
    QCOMPARE(ReadFile(SettingsPath()), QByteArray("1000\r\n0.01\r\n0.002\r\n0\r\n1\r\n"));
    // The last window's closing posted a request to end the event loop that
    // arrives after it ended; it would end the next test's first dialog.
    QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
}

void TWindowTest::applicationIconHasItsSizes()
{
    const QIcon icon = ApplicationIcon();
    const QList<QSize> sizes = icon.availableSizes();
    for (const int size : {16, 32, 48, 256})
        QVERIFY(sizes.contains(QSize(size, size)));
    // Discs on a transparent ground: the corner is clear, the middle of the
    // upper left disc is not.
    const QImage large = icon.pixmap(256).toImage();
    QCOMPARE(large.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(large.pixelColor(64, 64).alpha(), 255);
}

// The designed content: the 220-pixel panel and the 1000 x 1000 field.
const QSize DesignedContent(1220, 1000);

void TWindowTest::fitScales_data()
{
    // Available areas in logical pixels, as the desktops of the issue give them.
    QTest::addColumn<QRect>("available");
    QTest::addColumn<double>("scale");
    QTest::newRow("1400x1100 holds the design") << QRect(0, 0, 1400, 1100) << 1.0;
    QTest::newRow("1920x1080 with a panel") << QRect(0, 0, 1920, 1040) << 1.0;
    QTest::newRow("1366x768") << QRect(0, 0, 1366, 768) << (768 - 33) / 1000.0;
    QTest::newRow("1280x720 with a panel") << QRect(0, 27, 1280, 693) << (693 - 33) / 1000.0;
    QTest::newRow("1600x1200 at 150 %") << QRect(0, 0, 1067, 800) << (800 - 33) / 1000.0;
    QTest::newRow("1366x768 at 125 %") << QRect(0, 0, 1093, 614) << (614 - 33) / 1000.0;
    QTest::newRow("narrow 800x1200") << QRect(0, 0, 800, 1200) << (800 - 10) / 1220.0;
}

void TWindowTest::fitScales()
{
    QFETCH(QRect, available);
    QFETCH(double, scale);
    const TWindowFit fit = FitWindow(DesignedContent, 1, available, AssumedFrame);
    QCOMPARE(fit.Scale, scale);
    const QRect framed(fit.FramePosition, fit.ClientSize.grownBy(AssumedFrame));
    QVERIFY2(available.contains(framed), "the framed window reaches out of the area");
    if (scale == 1.0)
        QCOMPARE(fit.ClientSize, QSize(1222, 1002));
    // Fills the area in the direction that limits it, to the pixel.
    QVERIFY(framed.width() >= available.width() - 1 || framed.height() >= available.height() - 1 ||
            scale == 1.0);
}

void TWindowTest::windowFitsTheScreen()
{
    // Run on a 1400 x 1100 screen and again, by ctest, on small and scaled
    // screens (ORLITH_TEST_SCREEN, QT_SCALE_FACTOR).
    TWindow window;
    TForm1& form = *window.Form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QScreen* screen = form.screen();
    const QRect available = screen->availableGeometry();
    QVERIFY2(available.contains(form.frameGeometry()),
             qPrintable(QStringLiteral("window at %1,%2 %3x%4 outside the area %5x%6")
                            .arg(form.frameGeometry().x())
                            .arg(form.frameGeometry().y())
                            .arg(form.frameGeometry().width())
                            .arg(form.frameGeometry().height())
                            .arg(available.width())
                            .arg(available.height())));
    const QMargins frame = form.windowHandle()->frameMargins();
    const double scale = FitWindow(DesignedContent, 1, available, frame).Scale;
    QCOMPARE(form.ContentScale(), scale);
    const bool holdsDesign = available.width() >= 1222 + frame.left() + frame.right() &&
                             available.height() >= 1002 + frame.top() + frame.bottom();
    QCOMPARE(scale == 1.0, holdsDesign);

    // The field keeps its place right of the panel and fills the client area;
    // its picture stays 1000 x 1000.
    const auto edge = [scale](int designed)
    { return static_cast<int>(std::lround(designed * scale)); };
    QCOMPARE(form.Image1->geometry(), QRect(edge(220), 0, edge(1220) - edge(220), edge(1000)));
    QCOMPARE(form.size(), QSize(edge(1220) + 2, edge(1000) + 2));
    QCOMPARE(form.Image1->mapTo(&form, QPoint(0, 0)), QPoint(edge(220) + 1, 1));
    QCOMPARE(window.Field().Width(), 1000);
    QCOMPARE(form.SpeedButton3->geometry(),
             QRect(edge(20), edge(140), edge(100) - edge(20), edge(180) - edge(140)));
    QCOMPARE(form.SpeedButton1->font().pixelSize(), std::max(1, edge(19)));
    QCOMPARE(form.Edit6->geometry().topLeft(), QPoint(edge(102), edge(649)));

    // Drawn at device pixels: each field pixel covers a whole number of them
    // when the ratio allows it (drawn sharp), and is filtered otherwise.
    const double ratio = scale * form.devicePixelRatioF();
    const bool whole = std::abs(ratio - std::round(ratio)) < 1e-6;
    QCOMPARE(form.Image1->SmoothlyDrawn(), !whole);
    const QImage shown = form.Image1->grab().toImage();
    QCOMPARE(shown.size(), (QSizeF(form.Image1->size()) * form.devicePixelRatioF()).toSize());
    if (whole)
    {
        // Sharp: a granule's pixel shows in its colour on every device pixel
        // of its block.
        const TGranule& point = window.State->GranulePool[0];
        const int x = point.PixX;
        const int y = 999 - point.PixY;
        const TColor colour = window.Field().Pixel(x, y);
        const int block = static_cast<int>(std::round(ratio));
        for (int dy = 0; dy < block; ++dy)
            for (int dx = 0; dx < block; ++dx)
                QCOMPARE(shown.pixelColor(x * block + dx, y * block + dy),
                         QColor(colour.R, colour.G, colour.B));
    }
    else
    {
        // Filtered: the mean brightness of the field is kept within a few
        // per cent (nearest-pixel scaling would drop or double whole rows).
        const auto meanGreen = [](const QImage& image)
        {
            double sum = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    sum += image.pixelColor(x, y).green();
            return sum / (image.width() * image.height());
        };
        const TRaster& field = window.Field();
        const QImage picture(field.Data(), field.Width(), field.Height(), field.Stride(),
                             QImage::Format_RGB888);
        const double expected = meanGreen(picture);
        QVERIFY(std::abs(meanGreen(shown) - expected) < 0.05 * expected);
    }
}

void TWindowTest::shortcutsPressTheirButtons_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<int>("button"); // index in Buttons(): Start, Stop, Shot, Help, Reset, Exit
    QTest::addColumn<bool>("duringRun");
    QTest::newRow("F5 Start") << QKeySequence(Qt::Key_F5) << 0 << false;
    QTest::newRow("Esc Stop") << QKeySequence(Qt::Key_Escape) << 1 << true;
    QTest::newRow("Ctrl+S Shot") << QKeySequence(Qt::CTRL | Qt::Key_S) << 2 << false;
    QTest::newRow("F1 Help") << QKeySequence(Qt::Key_F1) << 3 << false;
    QTest::newRow("Ctrl+R Reset") << QKeySequence(Qt::CTRL | Qt::Key_R) << 4 << false;
    QTest::newRow("Ctrl+Q Exit") << QKeySequence(Qt::CTRL | Qt::Key_Q) << 5 << false;
}

void TWindowTest::shortcutsPressTheirButtons()
{
    QFETCH(QKeySequence, key);
    QFETCH(int, button);
    QFETCH(bool, duringRun);
    TWindow window;
    TForm1& form = *window.Form;
    UseSmallScene(window);
    form.OpenAddress = [this](const QUrl& url)
    {
        OpenedUrls.append(url);
        return true;
    };
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QToolButton* const buttons[] = {form.SpeedButton1, form.SpeedButton2, form.SpeedButton5,
                                    form.SpeedButton6, form.SpeedButton3, form.SpeedButton4};
    QVERIFY(buttons[button]->toolTip().endsWith(
        QStringLiteral("(%1)").arg(key.toString(QKeySequence::NativeText))));

    QObject context;
    bool dialogShown = false;
    Answer<QFileDialog>(&context,
                        [&](QFileDialog* dialog)
                        {
                            dialogShown = true;
                            dialog->reject();
                        });
    std::vector<std::unique_ptr<QSignalSpy>> clicks;
    for (QToolButton* each : buttons)
        clicks.push_back(std::make_unique<QSignalSpy>(each, &QToolButton::clicked));
    // A run started by the key is stopped here once it goes.
    When(
        &context, [&window] { return window.State->CycleCount >= 11; },
        [&]
        {
            if (duringRun)
                QTest::keySequence(&form, key);
            window.State->Running = false;
        });
    if (duringRun)
    {
        form.Button1Click();
        QVERIFY(!window.State->Running);
    }
    else
    {
        QTest::keySequence(&form, key);
    }
    for (int i = 0; i < 6; ++i)
        QCOMPARE(clicks[static_cast<std::size_t>(i)]->count(), i == button ? 1 : 0);
    // And the button did its work.
    switch (button)
    {
    case 0:
    case 1:
        QVERIFY(window.State->CycleCount >= 11);
        break;
    case 2:
        QVERIFY(dialogShown);
        break;
    case 3:
        QCOMPARE(OpenedUrls, QList<QUrl>{HelpPageUrl()});
        break;
    case 5:
        QVERIFY(form.ApplicationEndRequested());
        break;
    default:
        break;
    }
}

void TWindowTest::tabOrderAndKeysOfFocusedControls()
{
    TWindow window;
    TForm1& form = *window.Form;
    form.OpenAddress = [this](const QUrl& url)
    {
        OpenedUrls.append(url);
        return true;
    };
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    // Buttons in rows (Stop only while it can be pressed), the particle marks,
    // then Free, Flux, Diameter and Step, the field, and round again.
    form.SpeedButton1->setFocus(Qt::TabFocusReason);
    const QList<QWidget*> expected{
        form.SpeedButton5, form.SpeedButton6, form.SpeedButton3, form.SpeedButton4, form.ch1,
        form.ch2,          form.ch3,          form.ch4,          form.Edit7,        form.Edit9,
        form.Edit5,        form.Edit6,        form.Image1,       form.SpeedButton1};
    QList<QWidget*> visited;
    for (qsizetype i = 0; i < expected.size(); ++i)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(QApplication::focusWidget());
    }
    QCOMPARE(visited, expected);
    QVERIFY(form.SpeedButton2->focusPolicy() & Qt::TabFocus);

    // The focus shows once it moved by keyboard.
    const QImage unfocused = form.SpeedButton6->grab().toImage();
    form.SpeedButton6->setFocus(Qt::TabFocusReason);
    QVERIFY(form.SpeedButton6->grab().toImage() != unfocused);

    // Space and Enter press the focused button.
    QTest::keyClick(form.SpeedButton6, Qt::Key_Space);
    QTest::keyClick(form.SpeedButton6, Qt::Key_Return);
    QCOMPARE(OpenedUrls, (QList<QUrl>{HelpPageUrl(), HelpPageUrl()}));

    // Arrows choose the neighbouring particle and move the focus with it;
    // Space chooses the focused one.
    form.ch1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.ch1, Qt::Key_Down);
    QVERIFY(window.State->ElectronChosen && !window.State->PositronChosen);
    QCOMPARE(QApplication::focusWidget(), form.ch2);
    QTest::keyClick(form.ch2, Qt::Key_Up);
    QTest::keyClick(form.ch1, Qt::Key_Up);
    QVERIFY(window.State->ProtonChosen);
    QCOMPARE(QApplication::focusWidget(), form.ch4);
    form.ch3->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.ch3, Qt::Key_Space);
    QVERIFY(window.State->MesonChosen && !window.State->ProtonChosen);
    QCOMPARE(window.State->ParticleKind, KindPositron); // until Reset

    // Enter in a parameter field is Reset.
    form.Edit7->setFocus(Qt::TabFocusReason);
    form.Edit7->setText(QStringLiteral("3000"));
    QTest::keyClick(form.Edit7, Qt::Key_Return);
    QCOMPARE(window.State->FreeCount, 3000);
    QCOMPARE(window.State->ParticleKind, KindMeson);

    // Screen readers hear what the marks, labels and fields are.
    const std::tuple<QWidget*, QString> names[] = {
        {form.ch1, QStringLiteral("Positron")},   {form.Label12, QStringLiteral("Positron")},
        {form.ch2, QStringLiteral("Electron")},   {form.Label14, QStringLiteral("Electron")},
        {form.ch3, QStringLiteral("Meson")},      {form.Label17, QStringLiteral("Meson")},
        {form.ch4, QStringLiteral("Proton")},     {form.Label18, QStringLiteral("Proton")},
        {form.Edit7, QStringLiteral("Free")},     {form.Edit9, QStringLiteral("Flux")},
        {form.Edit5, QStringLiteral("Diameter")}, {form.Edit6, QStringLiteral("Step")}};
    for (const auto& [widget, name] : names)
        QCOMPARE(widget->accessibleName(), name);
    QCOMPARE(form.ch3->accessibleDescription(), QStringLiteral("Chosen"));
    QCOMPARE(form.ch1->accessibleDescription(), QStringLiteral("Not chosen"));
}

void TWindowTest::startShowsPressedDuringRun()
{
    TWindow window;
    TForm1& form = *window.Form;
    UseSmallScene(window);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(!form.SpeedButton1->isChecked());
    QVERIFY(!form.SpeedButton2->isEnabled());

    bool pressedDuringRun = false;
    bool stopEnabledDuringRun = false;
    bool pressedAfterSecondClick = false;
    When(
        &form, [&window] { return window.State->CycleCount >= 11; },
        [&]
        {
            pressedDuringRun = form.SpeedButton1->isChecked();
            stopEnabledDuringRun = form.SpeedButton2->isEnabled();
            // A second click on Start leaves it pressed.
            QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
            pressedAfterSecondClick = form.SpeedButton1->isChecked();
            QTest::mouseClick(form.SpeedButton2, Qt::LeftButton);
        });
    QVERIFY(RunWithWatchdog(window));
    QVERIFY(pressedDuringRun);
    QVERIFY(stopEnabledDuringRun);
    QVERIFY(pressedAfterSecondClick);
    QVERIFY(!form.SpeedButton1->isChecked());
    QVERIFY(!form.SpeedButton2->isEnabled());
}

void TWindowTest::pendingChangesAreMarked()
{
    TWindow window;
    TForm1& form = *window.Form;
    const QString pending = QStringLiteral("Takes effect at Reset");
    for (QLineEdit* input : {form.Edit7, form.Edit9, form.Edit5, form.Edit6})
    {
        QVERIFY(!input->font().italic());
        QVERIFY(input->toolTip().isEmpty());
        const QString built = input->text();
        input->setText(built + QStringLiteral("1"));
        QVERIFY(input->font().italic());
        QCOMPARE(input->toolTip(), pending);
        // Back to what the scene was built from: nothing pending.
        input->setText(built);
        QVERIFY(!input->font().italic());
        QVERIFY(input->toolTip().isEmpty());
    }

    form.Edit9->setText(QStringLiteral("0"));
    QTest::mouseClick(form.ch4, Qt::LeftButton);
    QVERIFY(form.Label18->font().italic());
    QCOMPARE(form.Label18->toolTip(), pending);
    QCOMPARE(form.ch4->toolTip(), pending);
    QVERIFY(!form.Label12->font().italic());
    // Choosing the built particle again clears the mark.
    QTest::mouseClick(form.ch1, Qt::LeftButton);
    QVERIFY(!form.Label18->font().italic());
    QVERIFY(!form.Label12->font().italic());
    QVERIFY(form.ch1->toolTip().isEmpty());

    QTest::mouseClick(form.ch2, Qt::LeftButton);
    QVERIFY(form.Label14->font().italic());
    QVERIFY(form.Edit9->font().italic());
    form.Button4Click();
    for (QWidget* widget : std::initializer_list<QWidget*>{form.Edit9, form.Label14, form.ch2})
    {
        QVERIFY(!widget->font().italic());
        QVERIFY(widget->toolTip().isEmpty());
    }
}

void TWindowTest::correctionsAreExplained_data()
{
    QTest::addColumn<int>("field"); // 0 Free, 1 Flux, 2 Diameter, 3 Step
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("comma"); // German decimal separator
    QTest::addColumn<QString>("corrected");
    QTest::addColumn<QString>("note");
    QTest::newRow("free below") << 0 << "50" << false << "1000"
                                << "50 is below the minimum 1000";
    QTest::newRow("free above") << 0 << " 60000" << false << "49500"
                                << "60000 is above the maximum 49500";
    QTest::newRow("free empty") << 0 << "" << false << "20000"
                                << "The field was empty; 20000 is used";
    QTest::newRow("free grouped, comma locale")
        << 0 << "15.000" << true << "20000"
        << "\"15.000\" is not a whole number; 20000 is used";
    QTest::newRow("flux exponent") << 1 << "1e3" << false << "500"
                                   << "\"1e3\" is not a whole number; 500 is used";
    QTest::newRow("flux hundreds") << 1 << "250" << false << "200"
                                   << "250 is rounded down to 200";
    QTest::newRow("flux above") << 1 << "1500" << false << "1000"
                                << "1500 is above the maximum 1000";
    QTest::newRow("flux negative") << 1 << "-5" << false << "0"
                                   << "-5 is below the minimum 0";
    QTest::newRow("diameter below") << 2 << "0.001" << false << "0.01"
                                    << "0.001 is below the minimum 0.005; 0.01 is used";
    QTest::newRow("diameter above") << 2 << "0.1" << false << "0.01"
                                    << "0.1 is above the maximum 0.05; 0.01 is used";
    QTest::newRow("diameter point, comma locale")
        << 2 << "0.02" << true << "0,01"
        << "\"0.02\" is not a number (the decimal separator is \",\"); 0,01 is used";
    QTest::newRow("diameter kept, re-written") << 2 << "0.0100" << false << "0.01"
                                               << "";
    QTest::newRow("step above") << 3 << "0.02" << false << "0.001"
                                << "0.02 is above the maximum 0.005; 0.001 is used";
    QTest::newRow("step below") << 3 << "0.0001" << false << "0.001"
                                << "0.0001 is below the minimum 0.0005; 0.001 is used";
    QTest::newRow("step word") << 3 << "fast" << false << "0.001"
                               << "\"fast\" is not a number; 0.001 is used";
    QTest::newRow("step kept") << 3 << "0.003" << false << "0.003"
                               << "";
}

void TWindowTest::correctionsAreExplained()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(bool, comma);
    QFETCH(QString, corrected);
    QFETCH(QString, note);
    if (comma)
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TWindow window;
    TForm1& form = *window.Form;
    QLineEdit* const inputs[] = {form.Edit7, form.Edit9, form.Edit5, form.Edit6};
    QLineEdit* input = inputs[field];
    input->setText(typed);
    form.Button4Click();
    QCOMPARE(input->text(), corrected);
    QCOMPARE(input->toolTip(), note);
    QVERIFY(!input->font().italic());
    // The other fields were kept and say nothing.
    for (QLineEdit* other : inputs)
        if (other != input)
            QVERIFY(other->toolTip().isEmpty());
    // Typing again shows the pending change instead, until the next Reset.
    input->setText(typed + QStringLiteral("0"));
    QCOMPARE(input->toolTip(), QStringLiteral("Takes effect at Reset"));
}

void TWindowTest::addressShownWithoutBrowser_data()
{
    QTest::addColumn<int>("source"); // 0 Help, 1 Orlith link, 2 Tandrel Com link
    QTest::addColumn<QUrl>("address");
    QTest::newRow("Help") << 0 << HelpPageUrl();
    QTest::newRow("Orlith") << 1 << ProjectPageUrl();
    QTest::newRow("Tandrel Com") << 2 << MakerPageUrl();
}

void TWindowTest::addressShownWithoutBrowser()
{
    QFETCH(int, source);
    QFETCH(QUrl, address);
    TWindow window;
    TForm1& form = *window.Form;
    QList<QUrl> tried;
    form.OpenAddress = [&tried](const QUrl& url)
    {
        tried.append(url);
        return false; // no browser
    };
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QWidget* const sources[] = {form.SpeedButton6, form.Label11, form.Label19};
    QTest::mouseClick(sources[source], Qt::LeftButton);
    QCOMPARE(tried, QList<QUrl>{address});

    auto* message = form.findChild<TAddressMessage*>();
    QVERIFY(message != nullptr);
    QVERIFY(message->isVisible());
    QVERIFY(!message->isModal()); // a run goes on beneath it
    QCOMPARE(message->Address->text(), address.toString());
    QVERIFY(message->Address->isReadOnly());
    QCOMPARE(message->Address->selectedText(), address.toString());
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(message->CopyButton, Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), address.toString());
    QVERIFY(message->isVisible()); // Copy leaves it open
    QTest::mouseClick(message->CloseButton, Qt::LeftButton);
    QTRY_VERIFY(form.findChild<TAddressMessage*>() == nullptr);
}

void TWindowTest::fieldMenuSavesPicture()
{
    TWindow window;
    TForm1& form = *window.Form;
    QCOMPARE(form.Image1->contextMenuPolicy(), Qt::ActionsContextMenu);
    const QList<QAction*> entries = form.Image1->actions();
    QStringList texts;
    for (const QAction* entry : entries)
        texts << entry->text();
    QCOMPARE(texts,
             QStringList({QStringLiteral("Save picture as..."), QStringLiteral("Save state..."),
                          QStringLiteral("Load state..."), QStringLiteral("Record video..."),
                          QStringLiteral("Density map..."), QStringLiteral("Statistics..."),
                          QString(), QStringLiteral("About Orlith")}));
    Answer<QFileDialog>(&form,
                        [](QFileDialog* dialog)
                        {
                            dialog->selectFile(QStringLiteral("menu"));
                            Confirm(dialog);
                        });
    entries.first()->trigger();
    QVERIFY(IsBitmapOf(ReadFile(window.DataFolder() + QStringLiteral("menu.bmp")), window.Field()));
}

void TWindowTest::fieldMenuSavesAndLoadsState()
{
    TWindow window;
    TForm1& form = *window.Form;
    QVERIFY(MenuEntry(form, QStringLiteral("Save state...")) != nullptr);
    QVERIFY(MenuEntry(form, QStringLiteral("Load state...")) != nullptr);
    UseSmallScene(window);
    StopAfter(window, 25);
    QVERIFY(RunWithWatchdog(window));
    QCOMPARE(window.State->CycleCount, 31);
    const TRunSnapshot saved(window);

    Answer<QFileDialog>(&form,
                        [](QFileDialog* dialog)
                        {
                            dialog->selectFile(QStringLiteral("run"));
                            Confirm(dialog);
                        });
    MenuEntry(form, QStringLiteral("Save state..."))->trigger();
    const QString file = window.DataFolder() + QStringLiteral("run.state");
    QVERIFY(QFile::exists(file));

    // Another particle and scene, run for a while, and a field being edited.
    form.ch4MouseUp();
    form.Edit7->setText(QStringLiteral("2000"));
    form.Button4Click();
    StopAfter(window, 5);
    QVERIFY(RunWithWatchdog(window));
    form.Edit9->setText(QStringLiteral("300"));
    QVERIFY(!TRunSnapshot(window).Difference(saved).isEmpty());

    Answer<QFileDialog>(&form,
                        [&file](QFileDialog* dialog)
                        {
                            dialog->selectFile(file);
                            Confirm(dialog);
                        });
    MenuEntry(form, QStringLiteral("Load state..."))->trigger();
    const QString difference = TRunSnapshot(window).Difference(saved);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QCOMPARE(Text(form.Edit1), std::string("31"));
    QCOMPARE(Text(form.Edit4), std::to_string(saved.Collisions));
    QCOMPARE(Text(form.Edit7), std::string("1000"));
    QCOMPARE(Text(form.Edit9), std::string("0"));
    QVERIFY(window.State->PositronChosen && !window.State->ProtonChosen);
    QVERIFY(SamePicture(form.ch1->Picture(), form.ch->Picture()));
    QVERIFY(SamePicture(form.ch4->Picture(), form.nch->Picture()));
    // The loaded fields are those of the scene: nothing is pending.
    QVERIFY(!form.Edit7->font().italic());
    QVERIFY(!form.Edit9->font().italic());
    QVERIFY(!form.Label18->font().italic());
}

// The names that the dialog's list of files holds in `folder`, once the
// list has taken them in (it reads folders on a thread of its own).
QStringList ListedFiles(QFileSystemModel& files, const QString& folder, const QString& awaited)
{
    QStringList names;
    QElapsedTimer waited;
    waited.start();
    do
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        names.clear();
        const QModelIndex parent = files.index(folder);
        for (int row = 0; row < files.rowCount(parent); ++row)
            names << files.fileName(files.index(row, 0, parent));
    } while (!names.contains(awaited) && waited.elapsed() < 10000);
    return names;
}

void TWindowTest::fileDialogsLiveOnlyWhileShown()
{
    // No dialog lives while none is shown (its file watcher would be polled
    // at every pump); a shown one lists the folder as it is, files made since
    // it was last shown included, and follows it; the filter chosen is kept.
    TWindow window;
    TForm1& form = *window.Form;
    QVERIFY(form.findChildren<QFileDialog*>().isEmpty());

    const QString folder = QDir(window.DataFolder()).absolutePath();
    const auto show = [&](const QString& entry, const std::function<void(QFileDialog*)>& look)
    {
        Answer<QFileDialog>(&form,
                            [&look](QFileDialog* dialog)
                            {
                                look(dialog);
                                dialog->reject();
                            });
        MenuEntry(form, entry)->trigger();
    };
    const auto make = [&](const QString& name)
    {
        QFile file(folder + QLatin1Char('/') + name);
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
    };
    show(QStringLiteral("Load state..."), [](QFileDialog*) {});
    QVERIFY(form.findChildren<QFileDialog*>().isEmpty());

    QVERIFY(make(QStringLiteral("made.state")));
    QStringList whenShown;
    QStringList whileShown;
    show(QStringLiteral("Load state..."),
         [&](QFileDialog* dialog)
         {
             QFileSystemModel& files = *dialog->findChild<QFileSystemModel*>();
             whenShown = ListedFiles(files, folder, QStringLiteral("made.state"));
             if (make(QStringLiteral("later.state")))
                 whileShown = ListedFiles(files, folder, QStringLiteral("later.state"));
         });
    QVERIFY2(whenShown.contains(QStringLiteral("made.state")), qPrintable(whenShown.join(' ')));
    QVERIFY2(whileShown.contains(QStringLiteral("later.state")), qPrintable(whileShown.join(' ')));
    QVERIFY(form.findChildren<QFileDialog*>().isEmpty());

    const QString png = QStringLiteral("PNG image (*.png)");
    show(QStringLiteral("Save picture as..."),
         [&](QFileDialog* dialog)
         {
             dialog->selectNameFilter(png);
             emit dialog->filterSelected(png);
         });
    QString filter;
    QString suffix;
    show(QStringLiteral("Save picture as..."),
         [&](QFileDialog* dialog)
         {
             filter = dialog->selectedNameFilter();
             suffix = dialog->defaultSuffix();
         });
    QCOMPARE(filter, png);
    QCOMPARE(suffix, QStringLiteral("png"));
}

void TWindowTest::loadedStateContinuesTheRun()
{
    // One window saves its run and goes on; another loads the saved run and
    // runs as far: both end the same, picture included.
    TWindow first;
    UseSmallScene(first);
    first.Form->ch2MouseUp();
    first.Form->Edit9->setText(QStringLiteral("200"));
    first.Form->Button4Click();
    StopAfter(first, 25);
    QVERIFY(RunWithWatchdog(first));
    const QString file = first.DataFolder() + QStringLiteral("continue.state");
    QVERIFY(first.Form->SaveStateTo(file));
    StopAfter(first, 60);
    QVERIFY(RunWithWatchdog(first));
    QCOMPARE(first.State->CycleCount, 61);

    TWindow second;
    QVERIFY(second.Form->LoadStateFrom(file));
    QCOMPARE(second.State->CycleCount, 31);
    QCOMPARE(second.State->ParticleKind, KindElectron);
    StopAfter(second, 60);
    QVERIFY(RunWithWatchdog(second));
    const QString difference = TRunSnapshot(second).Difference(TRunSnapshot(first));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QVERIFY(first.State->CollisionCount > 0);
}

void TWindowTest::badStateFileChangesNothing()
{
    TWindow window;
    TForm1& form = *window.Form;
    UseSmallScene(window);
    StopAfter(window, 5);
    QVERIFY(RunWithWatchdog(window));
    const QString good = window.DataFolder() + QStringLiteral("good.state");
    QVERIFY(form.SaveStateTo(good));
    QByteArray bytes = ReadFile(good);
    QVERIFY(bytes.size() > 1000);

    // Changed after the save: the load must not undo either.
    StopAfter(window, 15);
    QVERIFY(RunWithWatchdog(window));
    form.Edit7->setText(QStringLiteral("3000"));
    const TRunSnapshot before(window);

    const QString bad = window.DataFolder() + QStringLiteral("bad.state");
    const std::pair<QByteArray, QString> cases[] = {
        {bytes.left(bytes.size() - 1), QStringLiteral("truncated")},
        {QByteArray(bytes).replace(bytes.size() / 2, 1, "\x7f"), QStringLiteral("damaged")},
        {QByteArray("pool,index,x,y,heading,contact\n"),
         QStringLiteral("not an Orlith state file")},
    };
    for (const auto& [content, reason] : cases)
    {
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        QString message;
        bool critical = false;
        Answer<QMessageBox>(&form,
                            [&](QMessageBox* box)
                            {
                                message = box->text();
                                critical = box->icon() == QMessageBox::Critical;
                                box->accept();
                            });
        QVERIFY(!form.LoadStateFrom(bad));
        QVERIFY(critical);
        QVERIFY2(message.startsWith(QStringLiteral("The state could not be loaded: ")) &&
                     message.contains(reason),
                 qPrintable(message));
        const QString difference = TRunSnapshot(window).Difference(before);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QCOMPARE(form.Edit7->text(), QStringLiteral("3000"));
    }
}

void TWindowTest::stateThatCannotBeSavedIsReported()
{
    TWindow window;
    TForm1& form = *window.Form;
    QString message;
    Answer<QMessageBox>(&form,
                        [&](QMessageBox* box)
                        {
                            message = box->text();
                            box->accept();
                        });
    const QString file = window.DataFolder() + QStringLiteral("missing/run.state");
    QVERIFY(!form.SaveStateTo(file));
    QVERIFY2(message.startsWith(QStringLiteral("The state could not be saved: ")) &&
                 message.contains(QStringLiteral("No such file or directory")),
             qPrintable(message));
    QVERIFY(!QFile::exists(file));
}

// A state saved by an earlier version, in the first arithmetic, loads; the
// window says that the run goes on in this program's arithmetic.
void TWindowTest::stateOfAnEarlierArithmeticLoadsWithANote()
{
    TWindow window;
    TForm1& form = *window.Form;
    const QString file = QStringLiteral(ORLITH_STATE_CORPUS "/positron-20-cycles.state");
    QString message;
    bool information = false;
    Answer<QMessageBox>(&form,
                        [&](QMessageBox* box)
                        {
                            message = box->text();
                            information = box->icon() == QMessageBox::Information;
                            box->accept();
                        });
    QVERIFY(form.LoadStateFrom(file));
    QVERIFY(information);
    QCOMPARE(message, file + QStringLiteral(": saved in arithmetic 1; the run continues in "
                                            "arithmetic %1, so from here on its results differ "
                                            "from those of the program that saved it.")
                                 .arg(ArithmeticVersion));
    QCOMPARE(form.Edit1->text(), QStringLiteral("20"));
}

// Redraws of the engine in a run from a new scene to `cycles` cycles: after
// cycles 2, 12, 22, ...
int64_t RedrawsUpTo(int32_t cycles)
{
    return cycles >= 2 ? (cycles + 8) / 10 : 0;
}

void TWindowTest::fieldMenuRecordsVideo()
{
    TWindow window;
    TForm1& form = *window.Form;
    QAction* record = MenuEntry(form, QStringLiteral("Record video..."));
    QVERIFY(record != nullptr);
    QVERIFY(!form.Video->Mark()->isVisible());

    Answer<QFileDialog>(&form,
                        [](QFileDialog* dialog)
                        {
                            dialog->selectFile(QStringLiteral("run"));
                            Confirm(dialog);
                        });
    record->trigger();
    QCOMPARE(record->text(), QStringLiteral("Stop recording"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // The mark is drawn over the field's top-right corner, not into it.
    const QWidget* mark = form.Video->Mark();
    QVERIFY(mark->isVisible());
    QCOMPARE(mark->parentWidget(), static_cast<QWidget*>(form.Image1));
    QVERIFY(mark->geometry().right() < form.Image1->width());
    QVERIFY(mark->geometry().left() > form.Image1->width() / 2);
    QVERIFY(mark->geometry().bottom() < form.Image1->height() / 2);
    const QPoint centre = mark->geometry().center();
    const QColor shown = form.Image1->grab().toImage().pixelColor(centre);
    QVERIFY2(shown.red() > 150 && shown.green() < 80, qPrintable(shown.name()));
    // The picture under the mark holds no red: only points (grey and yellow)
    // and the black ground, whichever points happen to lie there.
    const TRaster& field = window.Field();
    const QRect under(mark->geometry().left() * field.Width() / form.Image1->width(),
                      mark->geometry().top() * field.Height() / form.Image1->height(),
                      mark->width() * field.Width() / form.Image1->width(),
                      mark->height() * field.Height() / form.Image1->height());
    for (int y = under.top(); y <= under.bottom(); ++y)
        for (int x = under.left(); x <= under.right(); ++x)
        {
            const TColor pixel = field.Pixel(x, y);
            QVERIFY2(!(pixel.R > 150 && pixel.G < 80), qPrintable(QString::number(x)));
        }

    StopAfter(window, 55);
    QVERIFY(RunWithWatchdog(window));
    // Stop ends the recording and finishes the file.
    QCOMPARE(record->text(), QStringLiteral("Record video..."));
    QVERIFY(!mark->isVisible());
    const QString file = window.DataFolder() + QStringLiteral("run.mp4");
    const std::optional<test::TVideoProbe> probe = test::ProbeVideo(file.toStdString());
    QVERIFY(probe.has_value());
    QCOMPARE(probe->Codec, std::string("h264"));
    QCOMPARE(probe->Width, 1000);
    QCOMPARE(probe->Height, 1000);
    QCOMPARE(probe->Packets, 1 + RedrawsUpTo(window.State->CycleCount));
    QCOMPARE(probe->Frames, probe->Packets);
    // Written as the headless tool writes it, with the index at the front.
    QVERIFY(test::Mp4IndexBeforeFrames(file.toStdString()));
}

void TWindowTest::resetFinishesRecording()
{
    TWindow window;
    TForm1& form = *window.Form;
    const QString file = window.DataFolder() + QStringLiteral("reset.webm");
    QVERIFY(form.StartRecording(file));
    QCOMPARE(form.RecordVideoCaption(), QStringLiteral("Stop recording"));
    StopAfter(window, 25);
    QVERIFY(RunWithWatchdog(window));
    QVERIFY(!form.Video->Recording());

    // A second recording, ended by Reset.
    QVERIFY(form.StartRecording(file));
    When(
        &form, [&] { return window.State->CycleCount >= 50; },
        [&] { QTest::mouseClick(form.SpeedButton3, Qt::LeftButton); });
    QVERIFY(RunWithWatchdog(window));
    QVERIFY(!form.Video->Recording());
    QCOMPARE(MenuEntry(form, QStringLiteral("Record video..."))->text(),
             QStringLiteral("Record video..."));
    const std::optional<test::TVideoProbe> probe = test::ProbeVideo(file.toStdString());
    QVERIFY(probe.has_value());
    QCOMPARE(probe->Codec, std::string("vp9"));
    QVERIFY(probe->Packets >= 2);
    // No temporary file is left beside it.
    QCOMPARE(QDir(window.DataFolder()).entryList({QStringLiteral("reset*")}, QDir::Files),
             QStringList{QStringLiteral("reset.webm")});
}

void TWindowTest::fieldMenuSavesDensityMapOfTheSceneSoFar()
{
    TWindow window;
    TForm1& form = *window.Form;
    StopAfter(window, 200);
    QVERIFY(RunWithWatchdog(window));

    Answer<QFileDialog>(&form,
                        [](QFileDialog* dialog)
                        {
                            dialog->selectFile(QStringLiteral("map"));
                            Confirm(dialog);
                        });
    QAction* entry = MenuEntry(form, QStringLiteral("Density map..."));
    QVERIFY(entry != nullptr);
    entry->trigger();
    const QImage map(window.DataFolder() + QStringLiteral("map.png"));
    QCOMPARE(map.size(), QSize(500 + DensityScaleWidth, 500));
    // The top of the colour bar is the brightest colour of the scale.
    const TColorBarPlace bar = ColorBarPlace(500);
    QCOMPARE(map.pixelColor(bar.Left, bar.Top), QColor(Viridis(1).R, Viridis(1).G, Viridis(1).B));

    // After Reset the map starts again: every cell shows the colour of 0.
    QTest::mouseClick(form.SpeedButton3, Qt::LeftButton);
    QVERIFY(form.SaveDensityMap(window.DataFolder() + QStringLiteral("empty.png")));
    const QImage empty(window.DataFolder() + QStringLiteral("empty.png"));
    QCOMPARE(empty.pixelColor(20, 20), QColor(Viridis(0).R, Viridis(0).G, Viridis(0).B));
    // How many samples the run took depends on the machine's speed, so no one
    // cell is sure to be reached: the map of the run must show some cell.
    bool reached = false;
    for (int y = 0; y < 500 && !reached; ++y)
        for (int x = 0; x < 500 && !reached; ++x)
            reached = map.pixelColor(x, y) != empty.pixelColor(x, y);
    QVERIFY(reached);
}

// A full disk: the density map, the plot and the video are reported with the
// system's text, and each file saved earlier under the name stays whole, with
// nothing left beside it.
void TWindowTest::filesThatDoNotFitKeepTheEarlierOnes()
{
    TWindow window;
    TForm1& form = *window.Form;
    StopAfter(window, 30);
    QVERIFY(RunWithWatchdog(window));
    const QByteArray earlier("an earlier file");
    const QStringList names{QStringLiteral("map.png"), QStringLiteral("plot.png"),
                            QStringLiteral("run.mp4")};
    for (const QString& name : names)
    {
        QFile file(window.DataFolder() + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(earlier);
    }
    QStringList messages;
    const auto answerEvery = [&]
    {
        Answer<QMessageBox>(&form,
                            [&](QMessageBox* box)
                            {
                                messages << box->text();
                                box->accept();
                            });
    };

    {
        // Each file is larger than this; the earlier ones are smaller.
        const test::TFileSizeLimit fullDisk(1000);
        answerEvery();
        QVERIFY(!form.SaveDensityMap(window.DataFolder() + names[0]));
        QString error;
        QVERIFY(!form.Statistics->SavePlot(window.DataFolder() + names[1], error));
        QCOMPARE(error, QStringLiteral("File too large"));
        QVERIFY(form.StartRecording(window.DataFolder() + names[2]));
        answerEvery();
        StopAfter(window, 300);
        QVERIFY(RunWithWatchdog(window));
        QVERIFY(!form.Video->Recording());
    }
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[0],
             QStringLiteral("The density map could not be saved as \"%1\": File too large.")
                 .arg(QDir::toNativeSeparators(window.DataFolder() + names[0])));
    QCOMPARE(messages[1], QStringLiteral("The video could not be saved as \"%1\": File too large.")
                              .arg(QDir::toNativeSeparators(window.DataFolder() + names[2])));
    for (const QString& name : names)
    {
        QFile file(window.DataFolder() + name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), earlier);
    }
    QCOMPARE(QDir(window.DataFolder()).entryList(QDir::Files | QDir::Hidden).size(), names.size());
}

void TWindowTest::fieldMenuShowsLiveStatistics()
{
    TWindow window;
    TForm1& form = *window.Form;
    form.ch4MouseUp();
    QTest::mouseClick(form.SpeedButton3, Qt::LeftButton);
    QAction* entry = MenuEntry(form, QStringLiteral("Statistics..."));
    QVERIFY(entry != nullptr);
    entry->trigger();
    QVERIFY(form.Statistics->isVisible());
    QCOMPARE(form.Statistics->SampleCount(), 0);

    // Three ticks of the statistics timer during a run, the window closed
    // after the first: it keeps sampling and shows every sample when opened
    // again. The real timer is stopped so that a slow machine's own
    // one-second ticks add no samples of their own.
    form.Timer1->stop();
    int ticks = 0;
    When(
        &form, [&] { return window.State->CycleCount >= 100; },
        [&]
        {
            form.Timer1Timer();
            ++ticks;
            form.Statistics->close();
            When(
                &form, [&] { return window.State->CycleCount >= 200; },
                [&]
                {
                    form.Timer1Timer();
                    ++ticks;
                    When(
                        &form, [&] { return window.State->CycleCount >= 300; },
                        [&]
                        {
                            form.Timer1Timer();
                            ++ticks;
                            QTest::mouseClick(form.SpeedButton2, Qt::LeftButton);
                        });
                });
        });
    QVERIFY(RunWithWatchdog(window));
    QCOMPARE(ticks, 3);
    QVERIFY(!form.Statistics->isVisible());
    entry->trigger();
    QVERIFY(form.Statistics->isVisible());
    QCOMPARE(form.Statistics->SampleCount(), 3);
    // The proton scene collides a few times per cycle: the figures are those
    // of the Collisions field over the cycles of the Speed field.
    const double perCycle = form.Statistics->MeanCollisionsPerCycle();
    QVERIFY2(perCycle > 0.5 && perCycle < 50, qPrintable(QString::number(perCycle)));
    QVERIFY(form.Statistics->MeanCyclesPerSecond() > 0);
    QVERIFY(form.Statistics->Means->text().contains(QString::number(perCycle, 'f', 3)));

    QString error;
    const QString png = window.DataFolder() + QStringLiteral("plot.png");
    const QString svg = window.DataFolder() + QStringLiteral("plot.svg");
    QVERIFY2(form.Statistics->SavePlot(png, error), qPrintable(error));
    QVERIFY2(form.Statistics->SavePlot(svg, error), qPrintable(error));
    QVERIFY(!QImage(png).isNull());
    const QByteArray drawing = ReadFile(svg);
    QVERIFY(drawing.contains("<svg"));
    QVERIFY(drawing.contains("Collisions per cycle"));
    QVERIFY(!form.Statistics->SavePlot(window.DataFolder() + QStringLiteral("missing/plot.png"),
                                       error));
    QVERIFY(!error.isEmpty());

    // A new scene starts a new story.
    QTest::mouseClick(form.SpeedButton3, Qt::LeftButton);
    QCOMPARE(form.Statistics->SampleCount(), 0);
}

void TWindowTest::fieldMenuFromTheKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Menu key") << int{Qt::Key_Menu} << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("Shift+F10") << int{Qt::Key_F10} << Qt::KeyboardModifiers(Qt::ShiftModifier);
}

void TWindowTest::fieldMenuFromTheKeyboard()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    TWindow window;
    TForm1& form = *window.Form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    // Tab from Step reaches the field, which shows a frame in the highlight
    // colour around the picture.
    const QColor highlight = form.Image1->palette().color(QPalette::Highlight);
    const auto frameShown = [&form, &highlight]
    {
        const QImage view = form.Image1->grab().toImage();
        return QColor(view.pixel(1, view.height() / 2)) == highlight &&
               QColor(view.pixel(view.width() / 2, 1)) == highlight;
    };
    QVERIFY(!frameShown());
    form.Edit6->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.Edit6, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.Image1);
    QVERIFY(frameShown());
    // The frame is the view's: the picture stays as it was.
    QCOMPARE(window.Field().Pixel(0, 0), ColorBlack);

    QStringList shown;
    QRect menuArea;
    When(
        &form, [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
        [&]
        {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            for (const QAction* entry : menu->actions())
                shown << entry->text() + QStringLiteral("|") +
                             entry->shortcut().toString(QKeySequence::PortableText);
            menuArea = menu->geometry();
            menu->close();
        });
    QTest::keyClick(form.Image1, static_cast<Qt::Key>(key), modifiers);
    QCOMPARE(shown, (QStringList{QStringLiteral("Save picture as...|Ctrl+S"),
                                 QStringLiteral("Save state...|Ctrl+Shift+S"),
                                 QStringLiteral("Load state...|Ctrl+O"),
                                 QStringLiteral("Record video...|Ctrl+Shift+R"),
                                 QStringLiteral("Density map...|Ctrl+D"),
                                 QStringLiteral("Statistics...|Ctrl+T"), QStringLiteral("|"),
                                 QStringLiteral("About Orlith|Ctrl+F1")}));
    // At the field, not wherever the mouse is.
    const QRect field(form.Image1->mapToGlobal(QPoint(0, 0)), form.Image1->size());
    QVERIFY(field.contains(menuArea.topLeft()));
}

void TWindowTest::fieldMenuEntriesHaveTheirKeys_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("opens"); // the title of the window that opens
    QTest::newRow("Save picture") << QStringLiteral("Save picture as...")
                                  << QKeySequence(Qt::CTRL | Qt::Key_S)
                                  << QStringLiteral("Save picture");
    QTest::newRow("Save state") << QStringLiteral("Save state...")
                                << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)
                                << QStringLiteral("Save state");
    QTest::newRow("Load state") << QStringLiteral("Load state...")
                                << QKeySequence(Qt::CTRL | Qt::Key_O)
                                << QStringLiteral("Load state");
    QTest::newRow("Record video") << QStringLiteral("Record video...")
                                  << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)
                                  << QStringLiteral("Record video");
    QTest::newRow("Density map") << QStringLiteral("Density map...")
                                 << QKeySequence(Qt::CTRL | Qt::Key_D)
                                 << QStringLiteral("Save density map");
    QTest::newRow("Statistics") << QStringLiteral("Statistics...")
                                << QKeySequence(Qt::CTRL | Qt::Key_T)
                                << QStringLiteral("Statistics");
    QTest::newRow("About") << QStringLiteral("About Orlith") << QKeySequence(Qt::CTRL | Qt::Key_F1)
                           << QStringLiteral("About Orlith");
}

void TWindowTest::fieldMenuEntriesHaveTheirKeys()
{
    QFETCH(QString, entry);
    QFETCH(QKeySequence, key);
    QFETCH(QString, opens);
    TWindow window;
    TForm1& form = *window.Form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QAction* action = MenuEntry(form, entry);
    QVERIFY(action != nullptr);
    QCOMPARE(action->shortcut(), key);
    QVERIFY(action->isShortcutVisibleInContextMenu());

    // The key works wherever the focus is in the window.
    form.Edit7->setFocus(Qt::TabFocusReason);
    QString opened;
    QObject context;
    Answer<QDialog>(&context,
                    [&opened](QDialog* dialog)
                    {
                        opened = dialog->windowTitle();
                        dialog->reject();
                    });
    QTest::keySequence(&form, key);
    if (opens == QStringLiteral("Statistics"))
    {
        QVERIFY(form.Statistics->isVisible());
        form.Statistics->close();
    }
    else
    {
        QCOMPARE(opened, opens);
    }
}

void TWindowTest::aboutBoxTellsBuildLicenceAndEngine()
{
    TWindow window;
    QString text;
    Answer<QMessageBox>(window.Form.get(),
                        [&text](QMessageBox* box)
                        {
                            text = box->text();
                            box->accept();
                        });
    MenuEntry(*window.Form, QStringLiteral("About Orlith"))->trigger();
    QVERIFY(text.contains(QStringLiteral("Orlith Simulator 7.1.0.0")));
    QVERIFY(text.contains(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())));
    QVERIFY(text.contains(QStringLiteral("Apache License, Version 2.0")));
    QVERIFY(text.contains(QStringLiteral("https://www.apache.org/licenses/LICENSE-2.0")));
    const std::string_view target = MoveKernelTarget();
    QVERIFY(!target.empty());
    QVERIFY(text.contains(QStringLiteral("%1 vector unit").arg(QLatin1String(target))));
    const int threads = EngineThreads(TEngineOptions{});
    QVERIFY(text.contains(QStringLiteral(", %1 thread").arg(threads)));
}

void TWindowTest::statisticsLeaveOutIdleAndHeldSeconds()
{
    TWindow window;
    TForm1& form = *window.Form;
    SimulationState& state = *window.State;
    form.ch4MouseUp();
    UseSmallScene(window);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Timer1->stop();
    // Idle for a while after the scene was built.
    QTest::qWait(1200);

    QElapsedTimer sinceStart;
    QElapsedTimer sinceMenu;
    int64_t counts[3][2] = {}; // cycles and collisions at the start, tick A and tick C
    double firstRate = 0;
    double firstRateFloor = 0;
    double lastRateFloor = 0;
    int menusShown = 0;
    QObject context;
    When(
        &context, [&] { return state.CycleCount >= 200; },
        [&]
        {
            // Tick A, the first sample: its cycles over the time since Start
            // at least, not over the idle time before.
            form.Timer1Timer();
            firstRateFloor = static_cast<double>(state.CycleCount) /
                             (static_cast<double>(sinceStart.nsecsElapsed()) / 1e9);
            firstRate = form.Statistics->MeanCyclesPerSecond();
            counts[1][0] = state.CycleCount;
            counts[1][1] = state.CollisionCount;

            // The field's menu holds the run; tick B falls into the hold.
            When(
                &context,
                [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
                [&]
                {
                    ++menusShown;
                    QTest::qWait(300);
                    form.Timer1Timer();
                    // Held on after the tick: no part of it counts as running.
                    QTest::qWait(600);
                    QApplication::activePopupWidget()->close();
                });
            QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20),
                                    form.Image1->mapToGlobal(QPoint(20, 20)));
            QApplication::sendEvent(form.Image1, &click);
            sinceMenu.start();
            const int32_t held = state.CycleCount;
            When(
                &context, [&state, held] { return state.CycleCount >= held + 200; },
                [&, held]
                {
                    // Tick C, after the hold.
                    form.Timer1Timer();
                    lastRateFloor = static_cast<double>(state.CycleCount - held) /
                                    (static_cast<double>(sinceMenu.nsecsElapsed()) / 1e9);
                    counts[2][0] = state.CycleCount;
                    counts[2][1] = state.CollisionCount;
                    QTest::mouseClick(form.SpeedButton2, Qt::LeftButton);
                });
        });
    sinceStart.start();
    QVERIFY(RunWithWatchdog(window));
    QCOMPARE(menusShown, 1);
    QVERIFY2(firstRate >= firstRateFloor,
             qPrintable(QStringLiteral("%1 < %2").arg(firstRate).arg(firstRateFloor)));

    // Tick B added nothing: two samples, and the mean is theirs alone.
    QCOMPARE(form.Statistics->SampleCount(), 2);
    const auto perCycle = [&counts](int tick)
    {
        return static_cast<double>(counts[tick][1] - counts[tick - 1][1]) /
               static_cast<double>(counts[tick][0] - counts[tick - 1][0]);
    };
    QCOMPARE(form.Statistics->MeanCollisionsPerCycle(), (perCycle(1) + perCycle(2)) / 2);
    QVERIFY(perCycle(2) > 0);
    // Tick C's cycles over the time since the hold ended at most.
    const double lastRate = form.Statistics->Samples().back().CyclesPerSecond;
    QVERIFY2(lastRate >= lastRateFloor,
             qPrintable(QStringLiteral("%1 < %2").arg(lastRate).arg(lastRateFloor)));
}

void TWindowTest::statisticsLinesBreakAndTitleNamesTheScene()
{
    TWindow window;
    TForm1& form = *window.Form;
    SimulationState& state = *window.State;
    form.ch4MouseUp();
    UseSmallScene(window);
    form.Timer1->stop();
    TStatisticsWindow& statistics = *form.Statistics;
    QCOMPARE(statistics.LineCount(), 0);

    // Two runs, two ticks in each: the stop between them breaks the lines.
    for (const int32_t until : {100, 300})
    {
        When(
            &form, [&state, until] { return state.CycleCount >= until - 50; },
            [&]
            {
                form.Timer1Timer();
                When(
                    &form, [&state, until] { return state.CycleCount >= until; },
                    [&]
                    {
                        form.Timer1Timer();
                        QTest::mouseClick(form.SpeedButton2, Qt::LeftButton);
                    });
            });
        QVERIFY(RunWithWatchdog(window));
    }
    QCOMPARE(statistics.SampleCount(), 4);
    QCOMPARE(statistics.LineCount(), 2);
    for (const TStatisticsWindow::TSample& sample : statistics.Samples())
    {
        QVERIFY(sample.CyclesPerSecond > 0);
        QVERIFY(sample.LastCycle > sample.FirstCycle);
    }

    // A tick that finds no cycles breaks the lines too.
    statistics.AddSample({.Seconds = 100,
                          .RunSeconds = 1,
                          .Cycles = 0,
                          .Collisions = 0,
                          .CycleCount = state.CycleCount});
    statistics.AddSample({.Seconds = 101,
                          .RunSeconds = 0.5,
                          .Cycles = 50,
                          .Collisions = 5,
                          .CycleCount = state.CycleCount + 50});
    QCOMPARE(statistics.LineCount(), 3);
    QCOMPARE(statistics.Samples().back().CyclesPerSecond, 100.0);
    QCOMPARE(statistics.Samples().back().CollisionsPerCycle, 0.1);

    static const QRegularExpression title(
        QString::fromUtf8("^Proton \\(p\u207A\\): Free 1000, Flux 0, Diameter 0\\.01, Step "
                          "0\\.002, seed \\d+ - cycles 0 to %1$")
            .arg(state.CycleCount + 50));
    QVERIFY2(title.match(statistics.Title()).hasMatch(), qPrintable(statistics.Title()));
    QString error;
    const QString svg = window.DataFolder() + QStringLiteral("plot.svg");
    QVERIFY2(statistics.SavePlot(svg, error), qPrintable(error));
    const QByteArray drawing = ReadFile(svg);
    QVERIFY(drawing.contains(QStringLiteral("Free 1000, Flux 0, Diameter 0.01").toUtf8()));
    // The window was never shown: the plot saved still has the last samples,
    // in the drawing's title and in the chart's own.
    const QByteArray cycles = QStringLiteral("cycles 0 to %1").arg(state.CycleCount + 50).toUtf8();
    QCOMPARE(drawing.count(cycles), 2);
}

void TWindowTest::stoppedRunShowsItsCounts_data()
{
    QTest::addColumn<QString>("stop");
    QTest::newRow("Stop") << QStringLiteral("Stop");
    QTest::newRow("Esc") << QStringLiteral("Esc");
    QTest::newRow("Shot dialog") << QStringLiteral("Shot");
    QTest::newRow("Save state dialog") << QStringLiteral("Save state");
    QTest::newRow("Exit") << QStringLiteral("Exit");
}

void TWindowTest::stoppedRunShowsItsCounts()
{
    QFETCH(QString, stop);
    TWindow window;
    TForm1& form = *window.Form;
    SimulationState& state = *window.State;
    // The proton collides every few cycles, so the counts move between ticks.
    form.ch4MouseUp();
    UseSmallScene(window);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.Timer1->stop();

    // Whether Cycles and Collisions show the state's counts.
    const auto countsShown = [&]
    {
        return Text(form.Edit1) == IntToText(state.CycleCount) &&
               Text(form.Edit4) == IntToText(state.CollisionCount);
    };
    int64_t collisionsAtTick = -1;
    bool shownWhilePaused = false;
    QObject context;
    // One tick of the statistics timer at cycle 100, the stop at cycle 200.
    When(
        &context, [&] { return state.CycleCount >= 100; },
        [&]
        {
            form.Timer1Timer();
            collisionsAtTick = state.CollisionCount;
            When(
                &context, [&] { return state.CycleCount >= 200; },
                [&]
                {
                    if (stop == QStringLiteral("Stop"))
                        QTest::mouseClick(form.SpeedButton2, Qt::LeftButton);
                    else if (stop == QStringLiteral("Esc"))
                        QTest::keyClick(&form, Qt::Key_Escape);
                    else if (stop == QStringLiteral("Exit"))
                        form.Button3Click();
                    else
                    {
                        // The dialog pauses the run; cancelled, the run goes
                        // on and is stopped a little later.
                        Answer<QFileDialog>(&context,
                                            [&](QFileDialog* dialog)
                                            {
                                                shownWhilePaused = countsShown();
                                                dialog->reject();
                                                StopAfter(window, state.CycleCount + 20);
                                            });
                        if (stop == QStringLiteral("Shot"))
                            QTest::mouseClick(form.SpeedButton5, Qt::LeftButton);
                        else
                            MenuEntry(form, QStringLiteral("Save state..."))->trigger();
                    }
                });
        });
    QVERIFY(RunWithWatchdog(window));
    QVERIFY(!state.Running);
    // The run collided after the tick, so the tick's figure is out of date.
    QVERIFY(collisionsAtTick >= 0);
    QVERIFY(state.CollisionCount > collisionsAtTick);
    QVERIFY2(countsShown(),
             qPrintable(form.Edit1->text() + QStringLiteral(" ") + form.Edit4->text() +
                        QStringLiteral(" / ") + QString::number(state.CycleCount) +
                        QStringLiteral(" ") + QString::number(state.CollisionCount)));
    if (stop == QStringLiteral("Shot") || stop == QStringLiteral("Save state"))
        QVERIFY(shownWhilePaused);
}

namespace
{

// How bright a colour looks, 0 to 255.
int Luminance(QRgb colour)
{
    return qGray(colour);
}

// The colour of most pixels of `image`: a button's face.
QRgb FaceColour(const QImage& image)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

// The largest difference in luminance between the face and a pixel of
// `image`: how much the caption stands out.
int CaptionContrast(const QImage& image)
{
    const int face = Luminance(FaceColour(image));
    int contrast = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            contrast = std::max(contrast, std::abs(Luminance(image.pixel(x, y)) - face));
    return contrast;
}

int ColourDistance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

} // namespace

void TWindowTest::buttonStatesShowAtAGlance()
{
    TWindow window;
    TForm1& form = *window.Form;
    UseSmallScene(window);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // As the window shows the button, over the panel beneath it.
    const auto look = [&form](QWidget* button)
    { return form.grab(QRect(button->mapTo(&form, QPoint(0, 0)), button->size())).toImage(); };

    QImage startPressed;
    QImage stopEnabled;
    When(
        &form, [&window] { return window.State->CycleCount >= 11; },
        [&]
        {
            startPressed = look(form.SpeedButton1);
            stopEnabled = look(form.SpeedButton2);
            QTest::mouseClick(form.SpeedButton2, Qt::LeftButton);
        });
    QVERIFY(RunWithWatchdog(window));
    const QImage startIdle = look(form.SpeedButton1);
    const QImage stopDisabled = look(form.SpeedButton2);
    QVERIFY(!startPressed.isNull() && !stopEnabled.isNull());

    // Idle buttons have the desktop's button face, painted over the panel.
    const QRgb buttonFace = QApplication::palette().color(QPalette::Button).rgb();
    QCOMPARE(FaceColour(startIdle), buttonFace);
    QCOMPARE(FaceColour(stopDisabled), buttonFace);
    // Pressed Start: a face far from the idle one, its caption still clear.
    const int faceDistance = ColourDistance(FaceColour(startPressed), FaceColour(startIdle));
    QVERIFY2(faceDistance >= 200, qPrintable(QString::number(faceDistance)));
    QVERIFY2(CaptionContrast(startPressed) >= 150,
             qPrintable(QString::number(CaptionContrast(startPressed))));
    // Disabled Stop: the caption fades; the enabled one is black.
    QVERIFY2(CaptionContrast(stopEnabled) >= 200,
             qPrintable(QString::number(CaptionContrast(stopEnabled))));
    QVERIFY2(CaptionContrast(stopDisabled) <= CaptionContrast(stopEnabled) - 100,
             qPrintable(QString::number(CaptionContrast(stopDisabled))));
}

// The offscreen platform with one screen, by default one that holds the
// designed window: ORLITH_TEST_SCREEN may give another as WIDTHxHEIGHT or
// WIDTHxHEIGHT@RATIO (device pixels, and device pixels per logical pixel).
// A platform other than offscreen, set in QT_QPA_PLATFORM, is left alone.
bool UseOffscreenScreen(const QString& folder)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen")
        return true;
    const QString screen = qEnvironmentVariable("ORLITH_TEST_SCREEN", QStringLiteral("1400x1100"));
    static const QRegularExpression format(QStringLiteral("^(\\d+)x(\\d+)(?:@([0-9.]+))?$"));
    const QRegularExpressionMatch match = format.match(screen);
    if (!match.hasMatch())
    {
        std::fprintf(stderr, "ORLITH_TEST_SCREEN: not WIDTHxHEIGHT[@RATIO]: %s\n",
                     qPrintable(screen));
        return false;
    }
    const QJsonObject config{
        {QStringLiteral("windowFrameMargins"), true},
        {QStringLiteral("screens"),
         QJsonArray{
             QJsonObject{{QStringLiteral("name"), QStringLiteral("test")},
                         {QStringLiteral("x"), 0},
                         {QStringLiteral("y"), 0},
                         {QStringLiteral("width"), match.captured(1).toInt()},
                         {QStringLiteral("height"), match.captured(2).toInt()},
                         {QStringLiteral("logicalDpi"), 96},
                         {QStringLiteral("logicalBaseDpi"), 96},
                         {QStringLiteral("dpr"),
                          match.captured(3).isEmpty() ? 1.0 : match.captured(3).toDouble()}}}}};
    const QString path = folder + QStringLiteral("/screen.json");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(config).toJson()) < 0)
        return false;
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toUtf8());
    return true;
}

int main(int argc, char** argv)
{
    // A home of our own before Qt reads the environment: the documents folder
    // is then <home>/Documents. The C locale keeps "." as decimal separator.
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    TestHome = home.path();
    qputenv("HOME", TestHome.toUtf8());
    qputenv("XDG_CONFIG_HOME", (TestHome + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (TestHome + QStringLiteral("/.local/share")).toUtf8());
    QDir().mkpath(TestHome + QStringLiteral("/runtime"));
    QFile::setPermissions(TestHome + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", (TestHome + QStringLiteral("/runtime")).toUtf8());
    qputenv("LC_ALL", "C.UTF-8");
    if (!UseOffscreenScreen(TestHome))
        return 2;

    QApplication application(argc, argv);
    TWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
