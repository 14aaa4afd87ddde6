// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The far-point filter of the fast cycle: the contact zones of the bodies of
// ParticleKind, widened, for the vector pass (move_kernel.h) to pick out the
// points that may be in one. A free point in no zone is left alone by every
// collision rule, so a filter that never passes over a point the exact zone
// tests (collisions.cpp) would find in a zone lets the fast cycle skip the
// rules for every other point and stay exact. Why this one never does:
//
// - Distances. The rules compare sqrt(s) with a radius T (s the squared
//   distance in double); sqrt is correctly rounded and monotonic, so
//   sqrt(s) < T implies s < T * T in real numbers. The squared bound is
//   widened by DistanceMargin (relative), far above the rounding of T * T and
//   of s; it adds a shell thinner than 1e-6 units.
// - Straight limits. The lens rule tests x > (aX + 0.8 R) + Step, the filter
//   x > aX + (0.8 R + Step) - LimitMargin: the two sums round differently by
//   a few units in the last place of numbers below 20 (about 1e-14), far below
//   LimitMargin (1e-9). The biconcave body's limits and band are widened by
//   LimitMargin the same way, the band around both centres' heights.
// - One centre. The vector pass measures a lens point from one circle only:
//   the left centre A right of the lens's middle, the right centre B left of
//   it. Face A's zone lies right of the centre line by more than Step, face
//   B's left of it by more than Step, so a point can be in the zone of the
//   face it is not measured for only if Step were below LimitMargin: the
//   smallest Step a scene keeps is checked far above it below. The biconcave
//   body's two faces lie on either side of its centre line likewise.

#include "sim/move_kernel.h"
#include "sim/state.h"

namespace orlith
{

// The widened zones of the bodies of state.ParticleKind, in the order the
// collision dispatch tests them.
TZoneFilter ZoneFilter(const SimulationState& state);

} // namespace orlith
