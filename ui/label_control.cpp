// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ui/label_control.h"

#include <QMouseEvent>

namespace orlith
{

void TLabel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // A click is a left press and release on the label; dragging off it before
    // letting go cancels the click, as with a button.
    const bool clicked =
        event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    if (clicked && OnClick)
        OnClick();
    if (OnMouseUp)
        OnMouseUp();
}

} // namespace orlith
