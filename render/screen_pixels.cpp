// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "render/screen_pixels.h"

#include <cstddef>

namespace orlith
{

// Converts a 24-bit picture into rows of 32-bit words. FitTo must come first, because WidenRows
// takes its row width and buffer from it and checks neither the picture's size nor the row range.
void TScreenPixels::FitTo(const TRaster& picture)
{
    if (SameSize(picture))
        return;
    PixelWidth = picture.Width();
    PixelHeight = picture.Height();
    Pixels.assign(static_cast<std::size_t>(PixelWidth) * static_cast<std::size_t>(PixelHeight), 0);
}

void TScreenPixels::WidenRows(const TRaster& picture, int32_t first, int32_t end)
{
    const auto width = static_cast<std::size_t>(PixelWidth);
    for (int32_t y = first; y < end; ++y)
    {
        const uint8_t* from = picture.Data() + static_cast<std::size_t>(y) * picture.Stride();
        uint32_t* to = Pixels.data() + static_cast<std::size_t>(y) * width;
        // Bytes 0x12, 0x34, 0x56 become the word 0xff123456.
        for (std::size_t x = 0; x < width; ++x, from += TRaster::BytesPerPixel)
            to[x] = 0xff000000u | uint32_t{from[0]} << 16 | uint32_t{from[1]} << 8 | from[2];
    }
}

} // namespace orlith
