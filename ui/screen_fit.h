// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// How large the window is drawn and where it is placed on a screen. The
// designed window needs a screen that holds 1222 x 1002 pixels and its frame;
// on a smaller one (a 1366 x 768 laptop, or a large screen at 150 %) the
// content is scaled down uniformly until the framed window fits the screen's
// available area, and the window is placed inside that area.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace orlith
{

// A frame as the window was designed for, used until the desktop has framed
// the window and its real frame is known: 8 pixels in width, 31 in height.
inline constexpr QMargins AssumedFrame(4, 27, 4, 4);

struct TWindowFit
{
    double Scale = 1.0;   // of the client area's content, at most 1
    QSize ClientSize;     // the window's size without the frame, border included
    QPoint FramePosition; // top-left corner of the frame on the desktop
};

// The fit of a client area whose content is `content` at scale 1, inside a
// border of `border` pixels that is not scaled, in the area `available` with
// the frame `frame` around the window. The window is centred in the area; a
// window that cannot fit even so is placed at the area's top-left corner.
TWindowFit FitWindow(QSize content, int border, const QRect& available, const QMargins& frame);

} // namespace orlith
