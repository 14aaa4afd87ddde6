// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// part2: the biconcave body in blue shades on black.
//
// The body is what lies outside two discs whose centres sit on row 298, one
// to each side of the centre column 123; the left edge is an arc of the left
// disc and the right edge an arc of the right disc. A pixel belongs to the
// body when its centre lies outside both discs; rows wider than the picture
// are cut to its 247 columns. The radius and offset below reproduce the row
// widths of the original artwork exactly (51 pixels on the waist rows 269 to
// 327, full width on the top and bottom rows).

#include "render/pictures/pictures.h"
#include "render/pictures/shading.h"

#include <algorithm>
#include <cmath>

namespace orlith
{
namespace
{

constexpr double ArcRadius = 494.0;
constexpr double ArcOffset = 519.12;                  // from the centre column to each disc centre
constexpr int32_t MiddleColumn = CaveSpriteWidth / 2; // 123
constexpr int32_t MiddleRow = 298;
constexpr double EndOffset = MiddleRow; // from the middle row to rows 0 and 596

// Sample colours: darker on the centre column of the top and bottom rows,
// lighter toward the sides, lightest at the waist.
constexpr TShade EndCentre{29.0, 60.0, 139.0};
constexpr TShade EndSide{41.0, 71.0, 153.0};
constexpr TShade WaistCentre{68.0, 91.0, 168.0};
// Chosen so that halfway out from the centre column the waist shows (70, 94, 171).
constexpr TShade WaistSide{72.0, 97.0, 174.0};

// The outermost pixel of a row is darkened by how far the outline reaches past
// its centre: nearly black where the arc only just takes it in.
constexpr double EdgeFloor = 0.1;
constexpr double EdgeSpan = 0.5;

// Shade inside the body at horizontal position u (0 on the centre column, 1 at
// the row's outermost pixel) and vertical position v (0 waist, 1 ends).
TShade CaveShade(double u, double v)
{
    const double towardEnd = SmoothStep(0.0, 1.0, v);
    const TShade centre = Mix(WaistCentre, EndCentre, towardEnd);
    const TShade side = Mix(WaistSide, EndSide, towardEnd);
    return Mix(centre, side, SmoothStep(0.0, 1.0, u));
}

} // namespace

TRaster MakeCaveSprite()
{
    TRaster sprite(CaveSpriteWidth, CaveSpriteHeight, ColorBlack);
    for (int32_t row = 0; row < CaveSpriteHeight; ++row)
    {
        const double dy = row - MiddleRow;
        const double squared = ArcRadius * ArcRadius - dy * dy;
        // Distance from the centre column to the arc along this row.
        const double reach = ArcOffset - (squared > 0.0 ? std::sqrt(squared) : 0.0);
        // Filled pixels on each side of the centre column: those at j < reach.
        const auto half = std::min(static_cast<int32_t>(std::ceil(reach)) - 1, MiddleColumn);

        const double v = std::abs(dy) / EndOffset;
        const double edgeCover = std::clamp(reach - half, 0.0, 1.0);
        for (int32_t j = 0; j <= half; ++j)
        {
            TShade shade = CaveShade(static_cast<double>(j) / half, v);
            if (j == half)
                shade = Scale(shade, EdgeFloor + EdgeSpan * edgeCover);
            const TColor color = ToColor(shade);
            sprite.SetPixel(MiddleColumn + j, row, color);
            sprite.SetPixel(MiddleColumn - j, row, color);
        }
    }
    return sprite;
}

} // namespace orlith
