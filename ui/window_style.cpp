// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ui/window_style.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QStringList>
#include <QToolButton>

namespace orlith
{
namespace
{

// Colours of the panel.
const QColor FieldLabelText(0x8F, 0xA5, 0xAD);
const QColor HeadingText(0xDF, 0xEF, 0xF9);
const QColor LinkText(0x63, 0xAD, 0xEB);
const QColor OutputBackground(0x63, 0x70, 0x7C);
const QColor InputBackground(0x4A, 0x54, 0x62);
const QColor FreeText(0xA8, 0xD3, 0xFF);
const QColor FluxText(0xF2, 0xEA, 0xAC);
// A button that cannot be pressed has a grey caption; a pressed one (Start
// while a run goes) is sunk into the panel's field colour with a white one.
const QColor DisabledCaption(0x9A, 0x9A, 0x9A);
const QColor PressedFace = InputBackground;

constexpr int FieldLabelPixels = 15;
constexpr int HeadingPixels = 17;
constexpr int ButtonCaptionPixels = 19;
constexpr int EditPixels = 15;
constexpr int FormFontPixels = 11;

// The first of `families` that is installed, else the system's general font.
QString InstalledFamily(const QStringList& families)
{
    for (const QString& family : families)
    {
        if (QFontDatabase::hasFamily(family))
            return family;
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QFont FontOf(const QStringList& families, int pixelSize)
{
    QFont font(InstalledFamily(families));
    font.setPixelSize(pixelSize);
    return font;
}

// `palette` with the face and caption colours of a button, idle or pressed.
QPalette ButtonPalette(QPalette palette, bool pressed)
{
    const QPalette standard = QApplication::palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    {
        palette.setColor(group, QPalette::Button,
                         pressed ? PressedFace : standard.color(group, QPalette::Button));
        palette.setColor(group, QPalette::ButtonText, pressed ? QColor(Qt::white) : Qt::black);
    }
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, DisabledCaption);
    return palette;
}

} // namespace

QFont PanelFont(int pixelSize)
{
    return FontOf({QStringLiteral("Calibri"), QStringLiteral("Carlito")}, pixelSize);
}

QFont FormFont()
{
    return FontOf({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")}, FormFontPixels);
}

void StyleButton(QToolButton* button)
{
    button->setAutoRaise(true);
    // Reached with Tab; a mouse click leaves the focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    button->setFont(PanelFont(ButtonCaptionPixels));
    button->setPalette(ButtonPalette(button->palette(), false));
    // The style's own pressed face differs from the idle one by a shade that
    // hardly shows: a pressed button takes the colours of its own.
    QObject::connect(button, &QToolButton::toggled, button,
                     [button](bool pressed)
                     { button->setPalette(ButtonPalette(button->palette(), pressed)); });
    // A raised-on-hover button is drawn without a face of its own; paint the
    // button face beneath it so that the panel picture does not show through.
    button->setAutoFillBackground(true);
    button->setBackgroundRole(QPalette::Button);
}

void StyleEdit(QLineEdit* edit, TEditLook look)
{
    const bool output = look == TEditLook::Output;
    QColor text = Qt::white;
    if (look == TEditLook::Free)
        text = FreeText;
    else if (look == TEditLook::Flux)
        text = FluxText;
    const QColor background = output ? OutputBackground : InputBackground;

    edit->setFont(PanelFont(EditPixels));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setReadOnly(output);
    edit->setFocusPolicy(output ? Qt::ClickFocus : Qt::StrongFocus);
    edit->setFrame(false);
    // The flat bevel: a one-pixel line in the desktop's shadow colour and two
    // pixels of the field's own colour inside it. The field with the focus has
    // the line in the highlight colour, so that the focus can be seen.
    edit->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; "
                                       "border: 1px solid palette(dark); padding: 2px; "
                                       "selection-background-color: palette(highlight); } "
                                       "QLineEdit:focus { border-color: palette(highlight); }")
                            .arg(text.name(), background.name()));
}

void StyleLabel(QLabel* label, TLabelLook look)
{
    QFont font = PanelFont(look == TLabelLook::Field ? FieldLabelPixels : HeadingPixels);
    QColor colour = FieldLabelText;
    if (look == TLabelLook::Heading)
        colour = HeadingText;
    if (look == TLabelLook::Link)
    {
        colour = LinkText;
        font.setUnderline(true);
        label->setCursor(Qt::PointingHandCursor);
    }
    label->setFont(font);
    label->setAutoFillBackground(false); // transparent over the panel picture
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setMargin(0);
}

} // namespace orlith
