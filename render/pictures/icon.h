// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The application icon: four shaded lavender-blue discs in a two-by-two grid
// on a transparent ground. The build draws it in several sizes and writes PNG
// files for the Linux desktop entry and an .ico file for a Windows build.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace orlith
{

inline constexpr std::array<int32_t, 4> IconSizes{256, 48, 32, 16};

// A square picture with straight (not premultiplied) alpha: bytes red, green,
// blue, alpha per pixel, rows from the top.
struct TIconImage
{
    int32_t Size = 0;
    std::vector<uint8_t> Rgba;
};

// The icon drawn at size x size pixels, with smooth edges.
TIconImage MakeIcon(int32_t size);

// An .ico file holding the images in the order given. Images of 256 pixels are
// stored as PNG; smaller ones as 32-bit bitmaps with alpha and a mask for
// readers that ignore the alpha. Sizes must lie from 1 to 256.
std::vector<uint8_t> EncodeIco(std::span<const TIconImage> images);

} // namespace orlith
