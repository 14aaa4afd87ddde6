// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ui/form_controls.h"

#include "render/pictures/pictures.h"
#include "ui/file_dialogs.h"
#include "ui/label_control.h"
#include "ui/picture_control.h"
#include "ui/shot_file.h"
#include "ui/window_style.h"

#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <limits>
#include <utility>

namespace orlith
{
namespace
{

// Builds the main window's controls at their designed pixels and hands each rectangle to the
// layout, which does the scaling. CreateControls fills the pointers in a set order: pictures,
// buttons, labels, fields, then accessible names, timer and dialogs. Small local functions make
// one control of each kind, so size, parent and style are decided in one place. The accessors only
// group those pointers into ordered lists, so they may be called only after the controls in them
// exist; CreateControls itself uses two of them for the accessible names.
constexpr int ButtonWidth = 80;
constexpr int ButtonHeight = 40;
constexpr int EditLeft = 102;
constexpr int EditWidth = 95;
constexpr int EditHeight = 24;
constexpr int LabelLeft = 20;
constexpr int StatisticsTimerMilliseconds = 1000;

// The name filters of the state files' dialogs.
QStringList StateFilters()
{
    // The first filter is the default and supplies the suffix: a state saved as "run" becomes
    // "run.state". The second has no extension, so choosing it leaves that suffix in force.
    return {QStringLiteral("Orlith state (*.state)"), QStringLiteral("All files (*)")};
}

} // namespace

// Buttons 5 and 6 come before 3 and 4 because Shot and Help sit in the second row (top 80), Reset
// and Exit in the third (top 140). TFormKeys takes its Tab order from this list.
std::array<QToolButton*, 6> TFormControls::Buttons() const
{
    return {SpeedButton1, SpeedButton2, SpeedButton5, SpeedButton6, SpeedButton3, SpeedButton4};
}

// From top to bottom of the panel, which is also the order Tab visits them; the output boxes are
// left out.
std::array<QLineEdit*, 4> TFormControls::ParameterEdits() const
{
    return {Edit7, Edit9, Edit5, Edit6};
}

// The index is the particle's number: TFormKeys passes it to its choose callback, so reordering
// this list changes which particle a key selects.
std::array<TImage*, 4> TFormControls::ChoiceMarks() const
{
    return {ch1, ch2, ch3, ch4};
}

// Must run parallel to ChoiceMarks(): entry 2, for instance, is Label17 beside ch3, both for the
// meson.
std::array<TLabel*, 4> TFormControls::ChoiceNames() const
{
    return {Label12, Label14, Label17, Label18};
}

// The pointers have no value before this runs. Qt deletes the widgets with `clientArea` and the
// timer with `owner`, while the dialogs are held by this object's unique_ptrs.
void TFormControls::CreateControls(QWidget* owner, QWidget* clientArea, TScaledLayout& layout)
{
    // Not const, because each picture is moved out below; a member is spent once its control has
    // been made.
    TPictures pictures = MakePictures();

    // The panel picture first, so that it lies beneath every panel control.
    const auto picture =
        [&](TRaster&& bitmap, int left, int top, int width, int height, bool visible)
    {
        auto* image = new TImage(clientArea);
        image->Picture() = std::move(bitmap);
        layout.Place(image, QRect(left, top, width, height));
        // A child hidden explicitly stays hidden when the window is shown, which is what keeps the
        // stores out of sight.
        image->setVisible(visible);
        return image;
    };
    Image3 = picture(std::move(pictures.Image3), 0, 0, PanelWidth, PanelHeight, true);
    // Starts with an empty raster; only its place is fixed here.
    Image1 = picture(TRaster(), 191, 104, 633, 601, true);
    Image2 = picture(std::move(pictures.Image2), 894, 40, 193, 129, false);
    part1 = picture(std::move(pictures.part1), 846, 253, 116, 356, false);
    part2 = picture(std::move(pictures.part2), 880, 364, 247, 597, false);
    ch = picture(std::move(pictures.ch), 991, 815, ChoiceMarkSize, ChoiceMarkSize, false);
    nch = picture(std::move(pictures.nch), 991, 836, ChoiceMarkSize, ChoiceMarkSize, false);
    // The marks are 25 pixels apart, each 2 pixels below the top of its name label: 272 beside
    // 270, 297 beside 295.
    ch1 = picture(std::move(pictures.ch1), 20, 272, ChoiceMarkSize, ChoiceMarkSize, true);
    ch2 = picture(std::move(pictures.ch2), 20, 297, ChoiceMarkSize, ChoiceMarkSize, true);
    ch3 = picture(std::move(pictures.ch3), 20, 322, ChoiceMarkSize, ChoiceMarkSize, true);
    ch4 = picture(std::move(pictures.ch4), 20, 347, ChoiceMarkSize, ChoiceMarkSize, true);

    // Two columns and three rows with gaps of 20 pixels: 20 + 80 = 100, and the next column starts
    // at 120; 20 + 40 = 60, and the next row starts at 80.
    const auto button = [&](const QString& caption, int left, int top)
    {
        auto* speedButton = new QToolButton(clientArea);
        speedButton->setText(caption);
        StyleButton(speedButton);
        layout.Place(speedButton, QRect(left, top, ButtonWidth, ButtonHeight));
        return speedButton;
    };
    SpeedButton1 = button(QStringLiteral("Start"), 20, 20);
    SpeedButton2 = button(QStringLiteral("Stop"), 120, 20);
    SpeedButton5 = button(QStringLiteral("Shot"), 20, 80);
    SpeedButton6 = button(QStringLiteral("Help"), 120, 80);
    SpeedButton3 = button(QStringLiteral("Reset"), 20, 140);
    SpeedButton4 = button(QStringLiteral("Exit"), 120, 140);
    // Start shows pressed while a run is going; Stop is pressed only then.
    SpeedButton1->setCheckable(true);
    SpeedButton2->setEnabled(false);

    const auto label =
        [&](const QString& caption, TLabelLook look, int left, int top, int width, int height)
    {
        auto* panelLabel = new TLabel(caption, clientArea);
        StyleLabel(panelLabel, look);
        layout.PlaceText(panelLabel, QRect(left, top, width, height));
        return panelLabel;
    };
    const auto fieldLabel = [&label](const QString& caption, int top, int width)
    { return label(caption, TLabelLook::Field, LabelLeft, top, width, 18); };
    const auto heading = [&label](const QString& caption, int left, int top, int width)
    { return label(caption, TLabelLook::Heading, left, top, width, 21); };

    Label8 = heading(QStringLiteral("Particle"), LabelLeft, 236, 51);
    // The escapes are superscript signs, the Greek rho and a superscript zero. These labels start
    // at 50 rather than LabelLeft, to leave room for the marks.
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

    const auto edit = [&](TEditLook look, int left, int top)
    {
        auto* box = new QLineEdit(QStringLiteral("0"), clientArea);
        // Lines of any length, as the settings file holds them: a field that
        // cut them would read other values than the headless tool.
        box->setMaxLength(std::numeric_limits<int>::max());
        StyleEdit(box, look);
        layout.Place(box, QRect(left, top, EditWidth, EditHeight));
        return box;
    };
    // In the Granules rows the box shares its caption's middle: 447 + 24 / 2 = 459 and 450 + 18 /
    // 2 = 459. Moving one means moving the other.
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

    // Names for screen readers: the marks and their labels say which
    // particle they choose, the fields what they hold.
    const QString particleNames[] = {QStringLiteral("Positron"), QStringLiteral("Electron"),
                                     QStringLiteral("Meson"), QStringLiteral("Proton")};
    // Plain words replace the visible text, whose superscripts may be read badly. The names must
    // keep the order of ChoiceMarks() and ChoiceNames().
    for (std::size_t i = 0; i < std::size(particleNames); ++i)
    {
        ChoiceMarks()[i]->setAccessibleName(particleNames[i]);
        ChoiceNames()[i]->setAccessibleName(particleNames[i]);
    }
    // The numbers of a box and its caption do not match, so the pairs are spelled out: Edit7 goes
    // with Label20, "Free". Edit8 has no caption and is left out.
    const std::pair<QLineEdit*, TLabel*> captions[] = {
        {Edit2, Label2}, {Edit7, Label20}, {Edit9, Label7}, {Edit5, Label5},  {Edit6, Label6},
        {Edit1, Label1}, {Edit3, Label3},  {Edit4, Label4}, {Edit10, Label10}};
    for (const auto& [box, caption] : captions)
        box->setAccessibleName(caption->text());
    // The field has no caption to borrow a name from.
    Image1->setAccessibleName(QStringLiteral("Field"));

    // Once started, it fires every 1000 milliseconds.
    Timer1 = new QTimer(owner);
    Timer1->setInterval(StatisticsTimerMilliseconds);

    // The only one of the five dialogs with a size grip.
    SaveDialog1 = std::make_unique<TFileDialog>(owner, QStringLiteral("Save picture"),
                                                ShotNameFilters(), TDialogPurpose::Save, true);
    // MP4 comes first and so is the default: "run" becomes "run.mp4", or "run.webm" once the other
    // filter is chosen.
    VideoDialog = std::make_unique<TFileDialog>(
        owner, QStringLiteral("Record video"),
        QStringList{QStringLiteral("MP4 video (*.mp4)"), QStringLiteral("WebM video (*.webm)")});
    DensityDialog =
        std::make_unique<TFileDialog>(owner, QStringLiteral("Save density map"),
                                      QStringList{QStringLiteral("PNG picture (*.png)")});
    SaveStateDialog =
        std::make_unique<TFileDialog>(owner, QStringLiteral("Save state"), StateFilters());
    // Shares its filters with the save dialog, so saved states are listed by default; Open accepts
    // only a file that exists.
    LoadStateDialog = std::make_unique<TFileDialog>(owner, QStringLiteral("Load state"),
                                                    StateFilters(), TDialogPurpose::Open);
}

} // namespace orlith
