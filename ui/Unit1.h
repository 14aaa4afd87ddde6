// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The main window: the control panel on the left (buttons, particle choice,
// parameter and statistics fields, links) and the field picture Image1 on the
// right. It builds the scene, runs the cycle engine inside the Start handler,
// loads the settings at creation and saves them on Exit.
//
// Everything runs on the one GUI thread. A run executes inside Button1Click
// and lets the window's events run every tenth cycle (PumpEvents); the other
// handlers then run nested inside that pump and stop the run by clearing
// state.Running, which the engine tests when the pump returns.
//
// The controls as designed are TFormControls, their keys TFormKeys; the form
// connects them to its handlers and owns the small classes of its other
// concerns (pending changes, screen fit, statistics, recording, state files).
//
// The layout is designed in pixels for a screen that holds the whole window;
// on a smaller screen the whole content is scaled down to fit (TFitToScreen).
// Every command has a key, shown in its button's tooltip or beside its entry
// in the field's menu.

#include "render/field_renderer.h"
#include "sim/engine_host.h"
#include "sim/scene.h"
#include "sim/state.h"
#include "store/settings.h"
#include "ui/form_controls.h"
#include "ui/refresh_gate.h"
#include "ui/scaled_layout.h"
#include "video/field_recording.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

namespace orlith
{

class TEditFields;
class TPendingChanges;
class TFitToScreen;
class TStatisticsSampler;
class TStatisticsWindow;
class TVideoRecorder;

class TForm1 final : public QWidget, public TFormControls, private EngineHost
{
    Q_OBJECT

  public:
    // Creates the window and runs FormCreate: the data folder, the settings,
    // the first scene. `state` is the program's one simulation state; it must
    // outlive the window. The window is not shown yet.
    explicit TForm1(SimulationState& state, QWidget* parent = nullptr);
    ~TForm1() override;

    // Whether the window has asked the application to end: FormCreate found no
    // documents folder, Exit was pressed, or the desktop closed the window.
    // The program entry does not start the event loop when creation asked.
    bool ApplicationEndRequested() const { return EndRequested; }

    // The per-user data folder, ending in a path separator: set by FormCreate
    // and kept to the end. It holds the settings file, and the dialogs for
    // pictures, states and videos open in it.
    std::string DataFolder;

    // Event handlers, named after the controls that raise them.
    void Button1Click();      // Start (SpeedButton1): runs the cycle engine
    void Button2Click();      // Stop (SpeedButton2)
    void Button4Click();      // Reset (SpeedButton3): stops and builds a new scene
    void Button3Click();      // Exit (SpeedButton4): stops, saves settings, ends
    void SpeedButton5Click(); // Shot: saves the field picture
    void SpeedButton6Click(); // Help page
    void Label11Click();      // project's web page
    void Label19Click();      // maker's web page
    void ch1MouseUp();        // positron (ch1, Label12)
    void ch2MouseUp();        // electron (ch2, Label14)
    void ch3MouseUp();        // meson (ch3, Label17)
    void ch4MouseUp();        // proton (ch4, Label18)
    void Timer1Timer();       // statistics, once a second during a run
    void SaveStateClick();    // field menu: saves the whole state of the run
    void LoadStateClick();    // field menu: continues a saved run

    // What the two menu entries do once a file is chosen. Saving writes the
    // scene, counters, random source, pools and field picture (the texts
    // are those the scene was built from). Loading replaces them, with the
    // fields, the particle marks and the counts, and shows the saved picture;
    // a file that is refused changes nothing. Both show what went wrong in a
    // message box and return false then.
    bool SaveStateTo(const QString& path);
    bool LoadStateFrom(const QString& path);

    // Commands of the field's context menu.
    void RecordVideoClick(); // "Record video..." or, while recording, "Stop recording"
    void DensityMapClick();  // "Density map...": saves the map of the run so far
    void StatisticsClick();  // "Statistics...": shows the live plots
    void AboutClick();       // "About Orlith": version, build, licence, engine
    // The text of the recording command now.
    QString RecordVideoCaption() const;

    // What the commands do once a file is chosen. A failure is shown in a
    // message box; the result tells whether it worked.
    bool StartRecording(const QString& file);
    bool StopRecording();
    bool SaveDensityMap(const QString& file);

    // Shows the ticked mark in the choice picture of the chosen particle and
    // the empty mark in the others.
    void ShowChoiceMarks();

    TStatisticsWindow* Statistics;
    std::unique_ptr<TVideoRecorder> Video;

    // Opens a web address with the desktop's handler; false when it could
    // not. The window then shows the address for the user to copy.
    std::function<bool(const QUrl&)> OpenAddress;

    // The scale of the window's content on its screen: 1 where the screen
    // holds the designed window, less on a smaller one.
    double ContentScale() const { return Layout.Scale(); }

  protected:
    // A close request from the desktop (close button, Alt+F4, logout) acts
    // as Exit: the run stops, the settings are saved, the program ends.
    void closeEvent(QCloseEvent* event) override;

  private:
    // What the controls do: the handlers of the buttons, the links, the
    // marks, the fields and the timer, and the keys.
    void ConnectControls();
    void CreateFieldMenu();
    // The start: data folder, random seed, default texts, settings, field and
    // first scene.
    void FormCreate();
    // The parameter texts and the choice from the settings file.
    void LoadStartSettings();
    // The field picture in the layout, the window fitted to its screen.
    void PlaceField();
    // Chooses `kind` unless its flag is set already.
    void ChooseFromMark(uint8_t kind);
    TSettings CurrentSettings() const;
    void OpenWebPage(const QUrl& address);
    void RequestApplicationEnd();
    // SetUpScene with the window's hooks, then the notes of the corrected
    // fields and the pending-change marks.
    void SetUpWindowScene();
    // Stops a run for a dialog, letting events run `pumps` times; true when a
    // run was going on, which ResumeRun then starts again.
    bool PauseRun(int pumps);
    void ResumeRun(bool wasRunning);
    // Stops a run and its recording.
    void StopRun();
    void ShowRunState();
    void ShowPendingChanges();
    // The choice flags in the order of the marks.
    std::array<bool, 4> Choice() const;
    // Asks for the field to be painted at the next chance: from `widened`
    // where the last redraw made them, otherwise from the picture itself.
    void ShowField(const TScreenPixels* widened = nullptr);
    // A new scene: the density map and the statistics start again.
    void StartSceneRecords();

    // The field redrawn, shown and recorded, on the window's thread.
    void RedrawField();

    // EngineHost.
    void RedrawField(TWorkTeam& team) override;
    void ShowCycleCount(int32_t count) override;
    void PumpEvents() override;
    void Beep() override;
    double Now() override;

    SimulationState& State;
    QWidget* ClientArea; // the client area inside the 1-pixel border
    TScaledLayout Layout;
    std::unique_ptr<TEditFields> Fields;
    std::unique_ptr<TFieldRenderer> Renderer;
    // What differs from the scene built last, and why its texts were
    // corrected.
    std::unique_ptr<TPendingChanges> Pending;
    TFitToScreen* ScreenFit; // owned by the window
    // What the redraws record: the density map, always, and a video while
    // one is recorded.
    TFieldRecording Recording;
    std::unique_ptr<TStatisticsSampler> Sampler;
    bool EndRequested = false;
    // When the field was last asked to be painted; a redraw since then that
    // was not shown yet; a count to show with the field just asked for; the
    // field in the screen's pixels, as the last redraw of a run that was
    // shown left it.
    TRefreshGate FieldShown;
    bool FieldPending = false;
    bool CountDue = false;
    TScreenPixels ShownPixels;
    // The seed the random source started from, kept in saved states.
    uint64_t RandomSeed = 0;
};

} // namespace orlith
