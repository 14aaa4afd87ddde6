// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The vector half of the redraw's gathering: for a run of points that are
// both erased and drawn, their projection (render/projection_lanes-inl.h),
// the entries of their erases and draws, appended to the band lists in pool
// order, and their new pixels kept as the last drawn ones. It does what
// projecting the points and TBandedWrites::TGatherer::Add do point by point,
// for a vector of points at once: each band takes the vector's entries of its
// rows, packed in lane order, so a list ends up exactly as the point-by-point
// gathering leaves it. The projected pixels are never stored apart: they go
// from the lanes into the entries and the kept pixels.

#include <cstdint>

namespace orlith
{

// One kind's lists: Lists[b] receives band b's entries from Counts[b] on.
struct TBandLists
{
    uint32_t* const* Lists;
    int32_t* Counts;
};

// The exact projection of point `index` of a pass, for the points too near a
// pixel's edge for double arithmetic to be sure of theirs.
using TExactProjection = void (*)(const void* context, int32_t index, int32_t& pixX, int32_t& pixY,
                                  int32_t& pixZ);

struct TGatherPass
{
    // The points' coordinates and scale / extent for each, rounded to double.
    const double* X;
    const double* Y;
    const double* Z;
    double XRatio;
    double YRatio;
    double ZRatio;
    TExactProjection Exact;
    const void* ExactContext;
    // The points' last-drawn pixels: read for the erases, then set to now.
    int32_t* PixX;
    int32_t* PixY;
    int32_t* PixZ;
    int32_t Count;
    // The picture's size, where entries outside it are skipped.
    uint32_t Width;
    uint32_t Height;
    // The height a row is flipped by, as flipHeight - 1 - y, for the y from 0
    // to flipHeight - 1; other rows are skipped.
    uint32_t FlipHeight;
    // The first row of each band, and the picture's height after the last.
    const uint32_t* BandStarts;
    int32_t Bands;
    TBandLists Erases;
    TBandLists Draws;
};

// Gathers the first points of the pass, a whole number of vectors, and
// returns how many; the rest, fewer than a vector, are the caller's, and all
// of them where the vector unit is emulated. Each list must have room, from
// its count on, for one entry per point of the pass: a vector's entries for a
// band are stored a whole vector at a time at the list's count, and counted
// by how many of them it keeps.
int32_t GatherPixels(const TGatherPass& pass);

} // namespace orlith
