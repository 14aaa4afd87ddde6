// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The window's controls at their designed places, scaled uniformly. The panel
// is laid out in pixels for a screen that holds the whole window; on a
// smaller screen every control, font and picture shrinks by one factor, so
// that the window looks the same, only smaller. At scale 1 every control sits
// exactly at its designed place.

#include <QRect>
#include <vector>

class QWidget;

namespace orlith
{

class TScaledLayout final
{
  public:
    // Places `widget` at `designed` (at the current scale) and keeps it there
    // when the scale changes. Its font, when it has a pixel size, is scaled
    // with it; call after the widget has its font. A widget placed again
    // moves to its new designed place.
    void Place(QWidget* widget, const QRect& designed);

    // As Place, but the widget grows to its text's size hint: a stand-in font
    // may need more room than the designed one, never less.
    void PlaceText(QWidget* widget, const QRect& designed);

    // Moves and sizes every placed control for `scale` (0 < scale <= 1 in
    // use), and scales the pictures of the picture controls with them.
    void Apply(double scale);

    double Scale() const { return Factor; }

    // A designed rectangle at the current scale: edges are rounded, so that
    // controls that touch at the designed size still touch.
    QRect Scaled(const QRect& designed) const;

  private:
    struct TItem
    {
        QWidget* Widget;
        QRect Designed;
        int FontPixels; // 0 when the font is not set in pixels
        bool GrowToText;
    };

    void Add(QWidget* widget, const QRect& designed, bool growToText);
    void Fit(const TItem& item) const;

    std::vector<TItem> Items;
    double Factor = 1.0;
};

} // namespace orlith
