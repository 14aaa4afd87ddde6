// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The looks of the main window's controls: fonts, colours, flat buttons, the
// edit boxes and the panel labels. The window was designed with Calibri and
// Tahoma, which Linux desktops lack; the metric-compatible Carlito and
// DejaVu Sans stand in for them where installed, else the system's sans font.

#include <QColor>
#include <QFont>

class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace orlith
{

// The panel font (Calibri or its stand-in) at a character height in pixels.
QFont PanelFont(int pixelSize);

// The window's default font (Tahoma or its stand-in), 11 pixels high.
QFont FormFont();

// A flat button: the frame shows only while the mouse is over it, the face is
// painted, the caption is black in the panel font, grey while the button
// cannot be pressed. A pressed (checked) button is sunk into the panel's dark
// field colour with a white caption. Takes the focus from the keyboard (Tab)
// only.
void StyleButton(QToolButton* button);

enum class TEditLook
{
    Output,   // read-only statistics field, and the hidden focus holder
    Free,     // input field of the free granule count
    Flux,     // input field of the flux count
    Parameter // input fields of the diameter and the step
};

// One-line box with right-aligned text on its look's colours, no frame but a
// flat raised bevel 3 pixels wide. Output fields are read-only and take the
// focus only when clicked; input fields are tab stops too.
void StyleEdit(QLineEdit* edit, TEditLook look);

enum class TLabelLook
{
    Field,   // field captions and particle names
    Heading, // "Granules", "Data", "Particle", "Project:", "Coding:"
    Link     // underlined, with a hand pointer
};

// A transparent label (the panel picture shows through) in its look's font
// and colour.
void StyleLabel(QLabel* label, TLabelLook look);

} // namespace orlith
