// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ui/scaled_layout.h"

#include "ui/picture_control.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace orlith
{
namespace
{

int ScaledEdge(int edge, double scale)
{
    return static_cast<int>(std::lround(edge * scale));
}

} // namespace

void TScaledLayout::Place(QWidget* widget, const QRect& designed)
{
    Add(widget, designed, false);
}

void TScaledLayout::PlaceText(QWidget* widget, const QRect& designed)
{
    Add(widget, designed, true);
}

void TScaledLayout::Add(QWidget* widget, const QRect& designed, bool growToText)
{
    // A control placed again moves to its new designed place.
    const auto placed = std::find_if(Items.begin(), Items.end(),
                                     [widget](const TItem& item) { return item.Widget == widget; });
    if (placed != Items.end())
    {
        placed->Designed = designed;
        placed->GrowToText = growToText;
        Fit(*placed);
        return;
    }
    Items.push_back(TItem{widget, designed, std::max(0, widget->font().pixelSize()), growToText});
    Fit(Items.back());
}

void TScaledLayout::Apply(double scale)
{
    Factor = scale;
    for (const TItem& item : Items)
        Fit(item);
}

QRect TScaledLayout::Scaled(const QRect& designed) const
{
    const int left = ScaledEdge(designed.x(), Factor);
    const int top = ScaledEdge(designed.y(), Factor);
    const int right = ScaledEdge(designed.x() + designed.width(), Factor);
    const int bottom = ScaledEdge(designed.y() + designed.height(), Factor);
    return QRect(left, top, right - left, bottom - top);
}

void TScaledLayout::Fit(const TItem& item) const
{
    if (item.FontPixels > 0)
    {
        QFont font = item.Widget->font();
        font.setPixelSize(std::max(1, ScaledEdge(item.FontPixels, Factor)));
        item.Widget->setFont(font);
    }
    QRect geometry = Scaled(item.Designed);
    if (item.GrowToText)
    {
        const QSize needed = item.Widget->sizeHint();
        geometry.setSize(geometry.size().expandedTo(needed));
    }
    item.Widget->setGeometry(geometry);
    if (auto* picture = dynamic_cast<TImage*>(item.Widget))
        picture->SetZoom(Factor);
}

} // namespace orlith
