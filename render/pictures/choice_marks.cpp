// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// ch and nch: the marks beside the particle names. Both are a white box in a
// one-pixel grey frame; ch adds a dark tick that falls from the left to a point
// near the bottom and rises to the upper right, with softened edges.

#include "render/pictures/pictures.h"

#include <array>

namespace orlith
{
namespace
{

constexpr TColor FrameGrey{112, 112, 112};
constexpr TColor White{255, 255, 255};
constexpr int32_t InteriorSize = ChoiceMarkSize - 2;

// Grey levels of the tick inside the frame, row by row; 255 is white.
constexpr std::array<std::array<uint8_t, InteriorSize>, InteriorSize> TickLevels{{
    {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
    {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 251, 221, 255},
    {255, 255, 255, 255, 255, 255, 255, 255, 255, 233, 146, 133, 255},
    {255, 255, 255, 255, 255, 255, 255, 255, 224, 119, 59, 137, 255},
    {255, 165, 249, 255, 255, 255, 255, 211, 106, 53, 65, 137, 255},
    {255, 79, 127, 239, 255, 255, 196, 93, 53, 53, 70, 176, 255},
    {255, 79, 53, 112, 235, 184, 81, 53, 53, 74, 179, 255, 255},
    {255, 79, 54, 53, 76, 63, 53, 53, 86, 193, 255, 255, 255},
    {255, 176, 61, 53, 53, 53, 53, 101, 207, 255, 255, 255, 255},
    {255, 255, 189, 71, 53, 53, 117, 219, 255, 255, 255, 255, 255},
    {255, 255, 255, 201, 76, 129, 229, 255, 255, 255, 255, 255, 255},
    {255, 255, 255, 255, 236, 248, 255, 255, 255, 255, 255, 255, 255},
    {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
}};

// The tick is a slightly warm grey: red two levels above the level, green one
// below, so the darkest pixels are (55, 52, 53) and every pixel's channel mean
// rounds to its level.
TColor TickColor(uint8_t level)
{
    if (level == 255)
        return White;
    return {static_cast<uint8_t>(level + 2), static_cast<uint8_t>(level - 1), level};
}

} // namespace

TRaster MakeEmptyMark()
{
    TRaster mark(ChoiceMarkSize, ChoiceMarkSize, FrameGrey);
    mark.FillRect(1, 1, ChoiceMarkSize - 1, ChoiceMarkSize - 1, White);
    return mark;
}

TRaster MakeTickedMark()
{
    TRaster mark = MakeEmptyMark();
    for (int32_t row = 0; row < InteriorSize; ++row)
        for (int32_t column = 0; column < InteriorSize; ++column)
            mark.SetPixel(
                column + 1, row + 1,
                TickColor(
                    TickLevels[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]));
    return mark;
}

} // namespace orlith
