// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The density map as something to look at and as numbers. The picture shows
// the map, one pixel per cell, in viridis on a logarithmic scale (a cell's
// count c against the largest count m: log(1 + c) / log(1 + m)), the outlines
// of the particle's bodies in white, and to the right a colour bar with the
// counts at its powers of ten and at its top.

#include "render/density_map.h"
#include "render/raster.h"
#include "sim/state.h"

#include <cstdint>
#include <string>

namespace orlith
{

// Where the colour bar lies, in pixels, right of a map of `size` pixels.
struct TColorBarPlace
{
    int32_t Left;
    int32_t Right;  // exclusive
    int32_t Top;    // the colour of the largest count
    int32_t Bottom; // exclusive; the row above it has the colour of 0
};

inline constexpr int32_t DensityScaleWidth = 170; // the bar and its numbers
inline constexpr TColor OutlineColor{255, 255, 255};

TColorBarPlace ColorBarPlace(int32_t size);

// The colour of `count` on the scale that ends at `maximum`.
TColor DensityColor(uint64_t count, uint64_t maximum);

// The picture: (size + DensityScaleWidth) x size pixels. `state` gives the
// particle whose bodies are outlined and the world's extent.
TRaster DrawDensityPicture(const TDensityMap& map, const SimulationState& state);

// The counts as CSV: one line per row of the map from the top, its counts
// from the left, separated by commas.
std::string DensityCsv(const TDensityMap& map);

} // namespace orlith
