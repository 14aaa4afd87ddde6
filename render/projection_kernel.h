// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The vector half of the redraw's projection: pixel column, row and grey level
// of every point of a pool, in double, for the points where double arithmetic
// is certain to truncate to the same integer as the extended-precision
// projection (render/projection_lanes-inl.h). The others are reported, for the
// exact path to settle.

#include <cstdint>

namespace orlith
{

struct TProjectionPass
{
    const double* X;
    const double* Y;
    const double* Z;
    int32_t Count;
    // scale / extent for each coordinate, rounded to double.
    double XRatio;
    double YRatio;
    double ZRatio;
    // Outputs, Count entries each; an unsure point's entries are unspecified.
    int32_t* PixX;
    int32_t* PixY;
    int32_t* PixZ;
    // Receives the indices of the unsure points in increasing order.
    int32_t* Unsure;
};

// Returns the number of unsure points.
int32_t ProjectPoints(const TProjectionPass& pass);

} // namespace orlith
