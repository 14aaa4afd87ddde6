// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The field picture in the pixels that screens take: 32 bits each,
// 0xffRRGGBB. The window's desktop keeps its windows in these; painting the
// 24-bit picture there makes the toolkit widen every pixel at every paint,
// work it shares out to a pool of threads that it must wake and wait for,
// with the window's run standing still. The redraw's parts widen their own
// rows instead, at the redraws that are shown, while those rows are still
// in their caches, and the paint only copies.

#include "render/raster.h"

#include <cstdint>
#include <vector>

namespace orlith
{

class TScreenPixels
{
  public:
    // Takes the size of `picture`; keeps the pixels where it already has it.
    void FitTo(const TRaster& picture);
    // Rows first .. end - 1 of `picture`, whose size FitTo took, widened.
    void WidenRows(const TRaster& picture, int32_t first, int32_t end);

    int32_t Width() const { return PixelWidth; }
    int32_t Height() const { return PixelHeight; }
    // Width() 32-bit pixels a row, rows one after another.
    const uint32_t* Data() const { return Pixels.data(); }
    int32_t Stride() const { return PixelWidth * static_cast<int32_t>(sizeof(uint32_t)); }
    bool SameSize(const TRaster& picture) const
    {
        return picture.Width() == PixelWidth && picture.Height() == PixelHeight;
    }

  private:
    std::vector<uint32_t> Pixels;
    int32_t PixelWidth = 0;
    int32_t PixelHeight = 0;
};

} // namespace orlith
