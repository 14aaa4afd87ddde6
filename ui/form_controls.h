// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The main window's controls as designed: where each lies in the client area,
// its caption, look and picture, and its name for screen readers. The window
// (TForm1) adds what they do. The positions are the designed pixels; the
// layout scales them where the screen is smaller.

#include "ui/file_dialogs.h"
#include "ui/scaled_layout.h"

#include <array>
#include <memory>

class QLineEdit;
class QTimer;
class QToolButton;
class QWidget;

namespace orlith
{

class TImage;
class TLabel;

class TFormControls
{
  public:
    // The window's six buttons in the order of their rows.
    std::array<QToolButton*, 6> Buttons() const;
    // The window's lists of controls, each spelled here once: the parameter
    // fields (Free, Flux, Diameter, Step), and the particles' marks and names
    // (positron first).
    std::array<QLineEdit*, 4> ParameterEdits() const;
    std::array<TImage*, 4> ChoiceMarks() const;
    std::array<TLabel*, 4> ChoiceNames() const;

    // Buttons.
    QToolButton* SpeedButton1; // Start
    QToolButton* SpeedButton2; // Stop
    QToolButton* SpeedButton3; // Reset
    QToolButton* SpeedButton4; // Exit
    QToolButton* SpeedButton5; // Shot
    QToolButton* SpeedButton6; // Help

    // Fields.
    QLineEdit* Edit1;  // Cycles
    QLineEdit* Edit2;  // Total
    QLineEdit* Edit3;  // Speed
    QLineEdit* Edit4;  // Collisions
    QLineEdit* Edit5;  // Diameter
    QLineEdit* Edit6;  // Step
    QLineEdit* Edit7;  // Free
    QLineEdit* Edit8;  // hidden; never read or written
    QLineEdit* Edit9;  // Flux
    QLineEdit* Edit10; // Time (s)

    // Labels: field captions, headings, particle names and links.
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;
    TLabel* Label5;
    TLabel* Label6;
    TLabel* Label7;
    TLabel* Label8;
    TLabel* Label9;
    TLabel* Label10;
    TLabel* Label11;
    TLabel* Label12;
    TLabel* Label13;
    TLabel* Label14;
    TLabel* Label15;
    TLabel* Label16;
    TLabel* Label17;
    TLabel* Label18;
    TLabel* Label19;
    TLabel* Label20;

    // Pictures. Image1 shows the field; Image2, part1, part2, ch and nch are
    // hidden stores; ch1..ch4 are the visible choice marks.
    TImage* Image1;
    TImage* Image2;
    TImage* Image3;
    TImage* part1;
    TImage* part2;
    TImage* ch;
    TImage* nch;
    TImage* ch1;
    TImage* ch2;
    TImage* ch3;
    TImage* ch4;

    // The statistics timer (not started) and the file dialogs.
    QTimer* Timer1;
    std::unique_ptr<TFileDialog> SaveDialog1;     // chooses the file of a Shot
    std::unique_ptr<TFileDialog> VideoDialog;     // the file of a video
    std::unique_ptr<TFileDialog> DensityDialog;   // the file of a density map
    std::unique_ptr<TFileDialog> SaveStateDialog; // the file a state is saved to
    std::unique_ptr<TFileDialog> LoadStateDialog; // the file a state is loaded from

  protected:
    // The client area inside the window's 1-pixel border, as designed before
    // the window is fitted to its field and screen.
    static constexpr int InnerBorder = 1;
    static constexpr int DesignedClientWidth = 1217;
    static constexpr int DesignedClientHeight = 999;

    // Makes every control in `clientArea`, placed through `layout`; the timer
    // and the dialogs belong to `owner`.
    void CreateControls(QWidget* owner, QWidget* clientArea, TScaledLayout& layout);
};

} // namespace orlith
