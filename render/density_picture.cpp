// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "render/density_picture.h"

#include "render/digit_font.h"
#include "render/viridis.h"
#include "sim/bodies.h"

#include <cmath>
#include <vector>

namespace orlith
{
namespace
{

// Turns the density map into a coloured picture and into CSV text. The picture is built in layers:
// a pixel for each cell, then the body outlines over them, then the colour bar with its numbers on
// the right. Cells, bar and tick positions share one logarithmic scale, taken from the map's
// largest count, so a colour in the map can be looked up on the bar. The CSV holds the plain
// counts and does not use that scale.
constexpr int32_t BarGap = 16; // between the map and the bar
constexpr int32_t BarWidth = 20;
constexpr int32_t BarMargin = 10; // above and below the bar
constexpr int32_t TickLength = 5;
constexpr int32_t LabelGap = 4;   // between a tick and its number
constexpr int32_t LabelScale = 2; // dots of 2 x 2 pixels
constexpr TColor ScaleColor{255, 255, 255};

double ScalePosition(uint64_t count, uint64_t maximum)
{
    // An unsampled map would give 0 / 0 here; every cell takes the colour of 0 instead.
    if (maximum == 0)
        return 0;
    // Adding 1 before the logarithm keeps a count of 0 defined, at position 0, while the maximum
    // lands on 1. With a maximum of 99, a count of 9 lies about halfway: log 10 / log 100.
    return std::log1p(static_cast<double>(count)) / std::log1p(static_cast<double>(maximum));
}

// The cells whose centre lies inside a body.
std::vector<bool> BodyCells(const SimulationState& state, int32_t size)
{
    std::vector<bool> inside(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    for (int32_t row = 0; row < size; ++row)
    {
        // Rows run down while world Y runs up, so row 0 of a 100-cell grid has its centre at 99.5
        // hundredths of the world's height.
        const double y = (size - 1 - row + 0.5) * state.WorldHeight / size;
        for (int32_t column = 0; column < size; ++column)
        {
            const double x = (column + 0.5) * state.WorldWidth / size;
            inside[static_cast<std::size_t>(row) * static_cast<std::size_t>(size) +
                   static_cast<std::size_t>(column)] = InBodies(state, x, y);
        }
    }
    return inside;
}

// Body cells with a neighbour outside the body, above, below or beside.
void DrawOutlines(TRaster& picture, const SimulationState& state, int32_t size)
{
    const std::vector<bool> inside = BodyCells(state, size);
    const auto at = [&](int32_t column, int32_t row)
    {
        // Beyond the grid counts as outside the body, so a body that reaches the picture's edge is
        // outlined there too.
        if (column < 0 || column >= size || row < 0 || row >= size)
            return false;
        return static_cast<bool>(
            inside[static_cast<std::size_t>(row) * static_cast<std::size_t>(size) +
                   static_cast<std::size_t>(column)]);
    };
    for (int32_t row = 0; row < size; ++row)
        for (int32_t column = 0; column < size; ++column)
            if (at(column, row) && (!at(column - 1, row) || !at(column + 1, row) ||
                                    !at(column, row - 1) || !at(column, row + 1)))
                picture.SetPixel(column, row, OutlineColor);
}

void DrawColorBar(TRaster& picture, int32_t size, uint64_t maximum)
{
    const TColorBarPlace bar = ColorBarPlace(size);
    const int32_t height = bar.Bottom - bar.Top;
    for (int32_t y = bar.Top; y < bar.Bottom; ++y)
    {
        // Runs from 1 in the top row to 0 in the last; a bar one row high would otherwise divide
        // by zero.
        const double t = height > 1 ? static_cast<double>(bar.Bottom - 1 - y) / (height - 1) : 0;
        picture.FillRect(bar.Left, y, bar.Right, y + 1, Viridis(t));
    }

    // The top first, then the powers of ten downwards; a number that would
    // touch the one above it is left out.
    const int32_t labelHeight = DigitDotsHigh * LabelScale;
    int32_t lastLabelTop = -2 * labelHeight;
    bool first = true;
    const auto label = [&](uint64_t count)
    {
        // The same mapping as the bar's rows, so each tick sits at the colour of its count.
        const int32_t y =
            bar.Bottom - 1 -
            static_cast<int32_t>(std::lround(ScalePosition(count, maximum) * (height - 1)));
        const int32_t top = y - labelHeight / 2;
        // Leaves at least 2 blank pixels between numbers. A number left out gets no tick and does
        // not move the limit for the next one.
        if (!first && top < lastLabelTop + labelHeight + 2)
            return;
        first = false;
        lastLabelTop = top;
        picture.FillRect(bar.Right, y, bar.Right + TickLength, y + 1, ScaleColor);
        // After the gap, bar, tick and label gap, 125 pixels remain, enough for ten digits, which
        // take 118.
        DrawDigits(picture, bar.Right + TickLength + LabelGap, top, std::to_string(count),
                   LabelScale, ScaleColor);
    };
    label(maximum);
    uint64_t power = 1;
    // Comparing with maximum / 10 finds the largest power of ten within the maximum without
    // overflowing. A maximum of 2500 gives 1000, then 100, 10 and 1.
    while (power <= maximum / 10)
        power *= 10;
    for (; power >= 1 && maximum > 0; power /= 10)
        if (power < maximum)
            label(power);
    // With a maximum of 0 the first label was this one.
    if (maximum > 0)
        label(0);
}

} // namespace

TColorBarPlace ColorBarPlace(int32_t size)
{
    const int32_t left = size + BarGap;
    return {left, left + BarWidth, BarMargin, size - BarMargin};
}

TColor DensityColor(uint64_t count, uint64_t maximum)
{
    return Viridis(ScalePosition(count, maximum));
}

TRaster DrawDensityPicture(const TDensityMap& map, const SimulationState& state)
{
    const int32_t size = map.Size();
    const uint64_t maximum = map.MaximumCount();
    TRaster picture(size + DensityScaleWidth, size, ColorBlack);
    for (int32_t row = 0; row < size; ++row)
        for (int32_t column = 0; column < size; ++column)
            picture.SetPixel(column, row, DensityColor(map.Count(column, row), maximum));
    // Must follow the cell loop, which would paint over the outlines.
    DrawOutlines(picture, state, size);
    DrawColorBar(picture, size, maximum);
    return picture;
}

std::string DensityCsv(const TDensityMap& map)
{
    const int32_t size = map.Size();
    std::string text;
    // Room for two digits and a separator per cell; larger counts just make the string grow.
    text.reserve(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 3);
    for (int32_t row = 0; row < size; ++row)
    {
        for (int32_t column = 0; column < size; ++column)
        {
            if (column > 0)
                text += ',';
            text += std::to_string(map.Count(column, row));
        }
        text += '\n';
    }
    return text;
}

} // namespace orlith
