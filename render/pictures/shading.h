// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Colour arithmetic for drawing the pictures: colours with real channels so
// that shades can be blended before they are rounded to 8 bits.

#include "render/raster.h"

#include <algorithm>
#include <cmath>

namespace orlith
{

struct TShade
{
    double R;
    double G;
    double B;
};

// a + (b - a) * t, channel by channel.
inline TShade Mix(TShade a, TShade b, double t)
{
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}

inline TShade Scale(TShade shade, double factor)
{
    return {shade.R * factor, shade.G * factor, shade.B * factor};
}

// 0 below edge0, 1 above edge1, a smooth cubic step in between.
inline double SmoothStep(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Rounds each channel to the nearest level within 0..255.
inline TColor ToColor(TShade shade)
{
    const auto level = [](double channel)
    { return static_cast<uint8_t>(std::lround(std::clamp(channel, 0.0, 255.0))); };
    return {level(shade.R), level(shade.G), level(shade.B)};
}

} // namespace orlith
