// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ui/screen_fit.h"

#include <algorithm>
#include <cmath>

namespace orlith
{

TWindowFit FitWindow(QSize content, int border, const QRect& available, const QMargins& frame)
{
    const int fixedWidth = 2 * border + frame.left() + frame.right();
    const int fixedHeight = 2 * border + frame.top() + frame.bottom();
    const double widthScale = static_cast<double>(available.width() - fixedWidth) / content.width();
    const double heightScale =
        static_cast<double>(available.height() - fixedHeight) / content.height();
    TWindowFit fit;
    // A scale of nothing would leave nothing to see; no screen is that small.
    fit.Scale = std::clamp(std::min(widthScale, heightScale), 0.1, 1.0);
    // Scaled as the controls are: the far edge rounded to the nearest pixel.
    fit.ClientSize =
        QSize(static_cast<int>(std::lround(content.width() * fit.Scale)) + 2 * border,
              static_cast<int>(std::lround(content.height() * fit.Scale)) + 2 * border);
    const QSize framed = fit.ClientSize.grownBy(frame);
    fit.FramePosition =
        QPoint(available.x() + std::max(0, (available.width() - framed.width()) / 2),
               available.y() + std::max(0, (available.height() - framed.height()) / 2));
    return fit;
}

} // namespace orlith
