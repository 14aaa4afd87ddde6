// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ui/fit_to_screen.h"

#include "ui/screen_fit.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace orlith
{

TFitToScreen::TFitToScreen(QWidget& window, QWidget& clientArea, TScaledLayout& layout, int border)
    : QObject(&window), Window(window), ClientArea(clientArea), Layout(layout), Border(border)
{
    window.installEventFilter(this);
}

void TFitToScreen::FitContent(QSize content)
{
    Content = content;
    Fit(DesktopFrame());
}

QMargins TFitToScreen::DesktopFrame() const
{
    // Until the desktop has framed the window, its frame is not known.
    const QWindow* window = Window.windowHandle();
    const QMargins frame = window != nullptr ? window->frameMargins() : QMargins();
    return frame.isNull() ? AssumedFrame : frame;
}

void TFitToScreen::Fit(const QMargins& frame)
{
    const QScreen* shownOn = Window.screen();
    if (shownOn == nullptr || Content.isEmpty())
        return;
    const QRect available = shownOn->availableGeometry();
    const TWindowFit fit = FitWindow(Content, Border, available, frame);
    Layout.Apply(fit.Scale);
    ClientArea.setGeometry(Border, Border, fit.ClientSize.width() - 2 * Border,
                           fit.ClientSize.height() - 2 * Border);
    Window.setFixedSize(fit.ClientSize);
    FittedFrame = frame;
    // Placed in the middle of the area at first; later, only moved back
    // inside it where it reaches out.
    if (!Window.isVisible())
    {
        Window.move(fit.FramePosition);
        return;
    }
    const QRect framed(Window.pos(), fit.ClientSize.grownBy(frame));
    const QPoint inside(
        std::clamp(framed.x(), available.x(),
                   std::max(available.x(), available.right() + 1 - framed.width())),
        std::clamp(framed.y(), available.y(),
                   std::max(available.y(), available.bottom() + 1 - framed.height())));
    if (inside != framed.topLeft())
        Window.move(inside);
}

bool TFitToScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &Window)
        return false;
    switch (event->type())
    {
    case QEvent::Show:
        if (QWindow* window = Window.windowHandle(); window != nullptr && !ScreenWatched)
        {
            // Moved to another screen, the window fits that one.
            connect(window, &QWindow::screenChanged, this, [this] { Fit(DesktopFrame()); });
            ScreenWatched = true;
        }
        if (DesktopFrame() != FittedFrame)
            Fit(DesktopFrame());
        break;
    case QEvent::Move:
        // The desktop frames a window some time after showing it.
        if (Window.isVisible() && DesktopFrame() != FittedFrame)
            Fit(DesktopFrame());
        break;
    case QEvent::WindowStateChange:
        // The layout has one size; a window manager that offers maximise
        // anyway gets the window back at that size.
        if (Window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
            QTimer::singleShot(0, &Window,
                               [this] {
                                   Window.setWindowState(
                                       Window.windowState() &
                                       ~(Qt::WindowMaximized | Qt::WindowFullScreen));
                               });
        break;
    default:
        break;
    }
    return false;
}

} // namespace orlith
