// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The pictures are 24-bit (red, green, blue, a byte each); screens and
// canvases take 32-bit pixels. Widening a whole 1000 x 1000 field at every
// frame a screen shows must cost little: in vector code, on the calling
// thread, into a buffer the caller keeps.

#include <cstddef>
#include <cstdint>

namespace orlith
{

// The byte orders of the 32-bit pixels, named by their bytes in memory.
enum class TWideOrder
{
    Rgba, // a canvas's ImageData
    Bgra, // 0xffRRGGBB in a little-endian word: Qt's 32-bit RGB format
};

// Writes the `pixels` pixels at `rgb` (three bytes each) as four bytes each,
// opaque (alpha 255), in `order`, at `wide`. The two must not overlap.
void WidenPixels(const uint8_t* rgb, std::size_t pixels, uint8_t* wide, TWideOrder order);

} // namespace orlith
