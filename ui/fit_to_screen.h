// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Keeps a window of fixed design fitted to its screen (screen_fit.h): scaled
// down where the screen is too small, placed in the screen's available area
// at first and later only moved back inside it where it reaches out, fitted
// anew when the desktop has framed it and when it moves to another screen,
// and brought back from maximised or full screen, since its layout has one
// size. It watches the window's own events.

#include "ui/scaled_layout.h"

#include <QMargins>
#include <QObject>
#include <QSize>

class QWidget;

namespace orlith
{

class TFitToScreen final : public QObject
{
  public:
    // `window` shows `clientArea` inside a border of `border` pixels, laid
    // out by `layout`; all must outlive this, which the window owns.
    TFitToScreen(QWidget& window, QWidget& clientArea, TScaledLayout& layout, int border);

    // The content of the client area at scale 1, and a fit to it now.
    void FitContent(QSize content);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The desktop's frame of the window, or the assumed one until it has one.
    QMargins DesktopFrame() const;
    void Fit(const QMargins& frame);

    QWidget& Window;
    QWidget& ClientArea;
    TScaledLayout& Layout;
    int Border;
    QSize Content;        // the client area inside the border, at scale 1
    QMargins FittedFrame; // the frame the current fit was made for
    bool ScreenWatched = false;
};

} // namespace orlith
