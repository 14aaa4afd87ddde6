// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The perceptual colour map viridis: dark blue-violet through green to
// yellow, evenly bright in steps, readable with colour-blindness and in grey.

#include "render/raster.h"

#include <array>

namespace orlith
{

extern const std::array<TColor, 256> ViridisColors;

// The colour at `t` from 0 (dark) to 1 (bright), to the nearest of the 256
// steps; values outside 0..1 (and not a number) take the nearer end.
TColor Viridis(double t);

} // namespace orlith
