// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// part1: the lens body in red shades on black.
//
// The lens is the intersection of two discs whose centres lie on the
// horizontal centre line, one to each side of the vertical centre line; the
// right edge is an arc of the left disc and the left edge an arc of the right
// disc. A pixel belongs to the lens when its centre lies inside both discs.
// Rows where the lens is wider than the picture are cut to its 116 columns.
// The radius and offset below reproduce the row widths of the original
// artwork exactly (2 pixels on the top row, full width on rows 149 to 206).

#include "render/pictures/pictures.h"
#include "render/pictures/shading.h"

#include <algorithm>
#include <cmath>

namespace orlith
{
namespace
{

constexpr double ArcRadius = 301.0;
constexpr double ArcOffset = 242.1; // from the vertical centre line to each disc centre
// The centre lines: between rows 177 and 178, and between the columns
// HalfColumns - 1 and HalfColumns.
constexpr double MiddleY = 178.0;
constexpr int32_t HalfColumns = LensSpriteWidth / 2;
constexpr double TipOffset = MiddleY - 0.5; // from the middle to the centre of rows 0 and 355

// Sample colours: deep red at the tips, brighter red along the centre toward
// the middle rows, orange a few columns in from the sides of the middle rows.
constexpr TShade TipRed{128.0, 1.0, 1.0};
constexpr TShade MiddleRed{156.0, 33.0, 22.0};
constexpr TShade SideOrange{157.0, 63.0, 14.0};
constexpr double OrangeReach = 0.93; // share of the half-width at which the orange is full

// The outermost pixel of a row is darkened by how far the outline reaches past
// its centre: nearly black where the arc only just takes it in.
constexpr double EdgeFloor = 0.1;
constexpr double EdgeSpan = 0.5;

// Shade inside the lens at horizontal position u (0 on the centre line, 1 at
// the row's outermost pixel) and vertical position v (0 middle, 1 tips).
TShade LensShade(double u, double v)
{
    const double towardTip = v * v;
    const TShade centre = Mix(MiddleRed, TipRed, towardTip);
    const TShade side = Mix(SideOrange, TipRed, towardTip);
    return Mix(centre, side, SmoothStep(0.0, OrangeReach, u));
}

} // namespace

TRaster MakeLensSprite()
{
    TRaster sprite(LensSpriteWidth, LensSpriteHeight, ColorBlack);
    for (int32_t row = 0; row < LensSpriteHeight; ++row)
    {
        const double dy = row + 0.5 - MiddleY;
        const double squared = ArcRadius * ArcRadius - dy * dy;
        // Reach of the lens from the centre line along this row.
        const double reach = squared > 0.0 ? std::sqrt(squared) - ArcOffset : 0.0;
        // Filled pixels on each side: those whose centre j + 0.5 < reach.
        const auto half =
            std::min(static_cast<int32_t>(std::ceil(std::max(reach - 0.5, 0.0))), HalfColumns);
        if (half == 0)
            continue;

        const double v = std::abs(dy) / TipOffset;
        const double rowReach = std::min(reach, static_cast<double>(HalfColumns));
        const double edgeCover = std::clamp(reach - (half - 0.5), 0.0, 1.0);
        for (int32_t j = 0; j < half; ++j)
        {
            const double centre = j + 0.5;
            TShade shade = LensShade(centre / rowReach, v);
            if (j == half - 1)
                shade = Scale(shade, EdgeFloor + EdgeSpan * edgeCover);
            const TColor color = ToColor(shade);
            sprite.SetPixel(HalfColumns + j, row, color);
            sprite.SetPixel(HalfColumns - 1 - j, row, color);
        }
    }
    return sprite;
}

} // namespace orlith
