// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The rigid bodies of the four particles: their layout for each kind, the
// point-in-shape tests, and the keep-out with which the scene setup keeps new
// granules off the bodies.
//
// The shape tests are templates over the arithmetic type: the scene setup runs
// them in Extended (extended precision decides whether a grid point on a
// centre line is inside), the cycle engine in double. The collision rules use
// the same half-shape tests for their contact zones.

#include "sim/extended.h"
#include "sim/state.h"

#include <cmath>

namespace orlith
{

// The proportions of the bodies in units of their radius: a lens's centre line
// lies 0.8 from the centre of either circle, the biconcave body's 1.05, and its
// band reaches 0.6 above and below its centres. Each is the extended constant
// (the bits of 0.8L and so on) rounded once to Real, when the code is compiled.
template <class Real>
inline constexpr Real LensCentreLine = static_cast<Real>(ExtendedRatio(8, 10));
template <class Real>
inline constexpr Real CaveCentreLine = static_cast<Real>(ExtendedRatio(105, 100));
template <class Real> inline constexpr Real CaveHalfBand = static_cast<Real>(ExtendedRatio(6, 10));

// Euclidean distance from (px, py) to (cx, cy), as sqrt(dx*dx + dy*dy).
template <class Real> Real Distance(Real px, Real py, Real cx, Real cy)
{
    using std::sqrt;
    const Real dx = px - cx;
    const Real dy = py - cy;
    return sqrt(dx * dx + dy * dy);
}

// Right half of a lens: closer than testRadius to the left centre a, and right
// of the centre line a.x + 0.8 * lensRadius by more than xMargin. distanceToA
// is |P - a|. All comparisons strict.
template <class Real>
bool InLensRightHalf(Real x, Real distanceToA, Real aX, Real testRadius, Real lensRadius,
                     Real xMargin)
{
    return distanceToA < testRadius && x > aX + LensCentreLine<Real> * lensRadius + xMargin;
}

// Left half of a lens: closer than testRadius to the right centre b, and left
// of the centre line b.x - 0.8 * lensRadius by more than xMargin.
template <class Real>
bool InLensLeftHalf(Real x, Real distanceToB, Real bX, Real testRadius, Real lensRadius,
                    Real xMargin)
{
    return distanceToB < testRadius && x < bX - LensCentreLine<Real> * lensRadius - xMargin;
}

// Left half of the biconcave body: farther than testRadius from the left
// centre l, between l.x and the centre line l.x + 1.05 * caveRadius, and inside
// the band l.y +- 0.6 * caveRadius. Only the arc moves with testRadius.
template <class Real>
bool InCaveLeftHalf(Real x, Real y, Real distanceToL, Real lX, Real lY, Real testRadius,
                    Real caveRadius)
{
    return distanceToL > testRadius && lX < x && x < lX + CaveCentreLine<Real> * caveRadius &&
           lY - CaveHalfBand<Real> * caveRadius < y && y < lY + CaveHalfBand<Real> * caveRadius;
}

// Right half of the biconcave body, the mirror image around the right centre r.
template <class Real>
bool InCaveRightHalf(Real x, Real y, Real distanceToR, Real rX, Real rY, Real testRadius,
                     Real caveRadius)
{
    return distanceToR > testRadius && rX - CaveCentreLine<Real> * caveRadius < x && x < rX &&
           rY - CaveHalfBand<Real> * caveRadius < y && y < rY + CaveHalfBand<Real> * caveRadius;
}

// Writes LensRadius, CaveRadius and the anchors of `kind`. Anchors the kind
// does not use keep their values. Evaluated in Extended; the sprite
// positions depend on the last bit of the stored anchors.
void LayOutBodies(SimulationState& state, uint8_t kind);

// True when (x, y) lies inside one of the bodies of state.ParticleKind grown
// by Step across their arcs (lens circles grow, the biconcave circles shrink;
// the flat edges and X limits stay). Evaluated in extended precision.
bool InKeepOut(const SimulationState& state, double x, double y);

// True when (x, y) lies inside one of the bodies of state.ParticleKind as they
// are, not grown. Evaluated in extended precision.
bool InBodies(const SimulationState& state, double x, double y);

} // namespace orlith
