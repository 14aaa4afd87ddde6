// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// A small bitmap font of the ten digits, 5 x 7 dots each, for the numbers that
// the programs write into their own pictures (the scale of a colour bar).

#include "render/raster.h"

#include <cstdint>
#include <string_view>

namespace orlith
{

inline constexpr int32_t DigitDotsWide = 5;
inline constexpr int32_t DigitDotsHigh = 7;

// Width in pixels of `digits` drawn with dots of `scale` x `scale` pixels and
// one dot of space between two digits.
int32_t DigitsWidth(std::string_view digits, int32_t scale);

// Draws `digits` with its top-left corner at (x, y), clipped to the picture.
// Characters other than '0' to '9' are left out as blank.
void DrawDigits(TRaster& picture, int32_t x, int32_t y, std::string_view digits, int32_t scale,
                TColor color);

} // namespace orlith
