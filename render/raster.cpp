// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "render/raster.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace orlith
{

TRaster::TRaster(int32_t width, int32_t height, TColor fill)
    : PixelWidth(std::max(width, 0)), PixelHeight(std::max(height, 0))
{
    if (PixelWidth > std::numeric_limits<int32_t>::max() / BytesPerPixel)
        throw std::length_error("picture too wide");
    Pixels.resize(static_cast<std::size_t>(Stride()) * static_cast<std::size_t>(PixelHeight));
    FillRect(0, 0, PixelWidth, PixelHeight, fill);
}

void TRaster::FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, TColor color)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, PixelWidth);
    bottom = std::min(bottom, PixelHeight);
    if (left >= right || top >= bottom)
        return;
    for (int32_t y = top; y < bottom; ++y)
    {
        uint8_t* p = &Pixels[Offset(left, y)];
        for (int32_t x = left; x < right; ++x, p += BytesPerPixel)
        {
            p[0] = color.R;
            p[1] = color.G;
            p[2] = color.B;
        }
    }
}

void TRaster::Draw(int32_t x, int32_t y, const TRaster& picture)
{
    // The overlap in this picture's coordinates, worked out in 64 bits so that
    // a position far off the picture cannot overflow.
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(int64_t{x} + picture.PixelWidth, PixelWidth);
    const int64_t bottom = std::min<int64_t>(int64_t{y} + picture.PixelHeight, PixelHeight);
    if (left >= right || top >= bottom)
        return;

    const auto columns = static_cast<int32_t>(right - left);
    const auto sourceLeft = static_cast<int32_t>(left - x);
    for (auto row = static_cast<int32_t>(top); row < bottom; ++row)
    {
        const auto sourceRow = static_cast<int32_t>(row - int64_t{y});
        const uint8_t* source = &picture.Pixels[picture.Offset(sourceLeft, sourceRow)];
        uint8_t* target = &Pixels[Offset(static_cast<int32_t>(left), row)];
        if (!picture.TransparencyOn)
        {
            std::copy_n(source, static_cast<std::size_t>(columns) * BytesPerPixel, target);
            continue;
        }
        const TColor key = picture.Transparent;
        for (int32_t i = 0; i < columns; ++i, source += BytesPerPixel, target += BytesPerPixel)
        {
            if (source[0] == key.R && source[1] == key.G && source[2] == key.B)
                continue;
            target[0] = source[0];
            target[1] = source[1];
            target[2] = source[2];
        }
    }
}

} // namespace orlith

namespace orlith
{

std::vector<TOpaqueRun> TRaster::OpaqueRuns() const
{
    std::vector<TOpaqueRun> runs;
    for (int32_t row = 0; row < PixelHeight; ++row)
    {
        int32_t column = 0;
        while (column < PixelWidth)
        {
            while (column < PixelWidth && Pixel(column, row) == Transparent)
                ++column;
            const int32_t left = column;
            while (column < PixelWidth && Pixel(column, row) != Transparent)
                ++column;
            if (column > left)
                runs.push_back({row, left, column - left});
        }
    }
    return runs;
}

void TRaster::DrawRuns(int32_t x, int32_t y, const TRaster& picture,
                       const std::vector<TOpaqueRun>& runs, int32_t firstRow, int32_t endRow)
{
    const int64_t first = std::max(firstRow, 0);
    const int64_t end = std::min(endRow, PixelHeight);
    for (const TOpaqueRun& run : runs)
    {
        // Clipped in 64 bits, so that a position far off cannot overflow.
        const int64_t row = int64_t{y} + run.Row;
        if (row < first || row >= end)
            continue;
        const int64_t left = std::max<int64_t>(int64_t{x} + run.Left, 0);
        const int64_t right = std::min<int64_t>(int64_t{x} + run.Left + run.Length, PixelWidth);
        if (left >= right)
            continue;
        const auto sourceLeft = static_cast<int32_t>(left - x);
        std::copy_n(&picture.Pixels[picture.Offset(sourceLeft, run.Row)],
                    static_cast<std::size_t>(right - left) * BytesPerPixel,
                    &Pixels[Offset(static_cast<int32_t>(left), static_cast<int32_t>(row))]);
    }
}

} // namespace orlith
