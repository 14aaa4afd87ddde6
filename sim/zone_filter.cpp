// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "sim/zone_filter.h"

#include "sim/bodies.h"
#include "sim/collisions.h"
#include "sim/parameter_limits.h"
#include "sim/particles.h"

#include <algorithm>

namespace orlith
{
namespace
{

// The widening of the squared distance bounds (relative) and of the straight
// limits (in world units); see zone_filter.h.
constexpr double DistanceMargin = 1e-7;
constexpr double LimitMargin = 1e-9;

// The smallest step must exceed 1e4 * 1e-9 = 1e-5 world units.
static_assert(MinimumStep(MinimumDiameter) > 1e4 * LimitMargin,
              "a lens point is measured from one centre only where Step is far above the "
              "limit margin");

TLensFilter LensFilter(const SimulationState& state, const TLens& lens)
{
    // Squared below, so that points can be compared by squared distance without a square root.
    const double reach = state.LensRadius + state.Step;
    // With a radius of 10 and a step of 0.01 this is 0.8 * 10 + 0.01 = 8.01: face A's limit lies
    // that far right of its centre, face B's that far left of its own.
    const double centreOffset = LensCentreLine<double> * state.LensRadius + state.Step;
    // Filled by position, so the order must follow TLensFilter's members. The margin lowers A's
    // limit and raises B's, which widens both zones.
    return {lens.FaceA.X,
            lens.FaceA.Y,
            lens.FaceB.X,
            lens.FaceB.Y,
            reach * reach * (1 + DistanceMargin),
            lens.FaceA.X + centreOffset - LimitMargin,
            lens.FaceB.X - centreOffset + LimitMargin};
}

TCaveFilter CaveFilter(const SimulationState& state)
{
    const double radius = state.CaveRadius;
    // A lower bound on distance, unlike the lens's reach, so its square is shrunk to widen the
    // zone. Squaring loses the sign: the step must not exceed the radius.
    const double inner = radius - state.Step;
    const double halfBand = CaveHalfBand<double> * radius;
    return {state.CaveLeft.X - LimitMargin,
            state.CaveLeft.Y,
            state.CaveRight.X + LimitMargin,
            state.CaveRight.Y,
            inner * inner * (1 - DistanceMargin),
            state.CaveLeft.X + CaveCentreLine<double> * radius + LimitMargin,
            state.CaveRight.X - CaveCentreLine<double> * radius - LimitMargin,
            std::min(state.CaveLeft.Y, state.CaveRight.Y) - halfBand - LimitMargin,
            std::max(state.CaveLeft.Y, state.CaveRight.Y) + halfBand + LimitMargin};
}

} // namespace

TZoneFilter ZoneFilter(const SimulationState& state)
{
    TZoneFilter zones{};
    const TParticle* particle = FindParticle(state.ParticleKind);
    // An unknown kind gives a null particle, and the result then holds no zones.
    for (int32_t b = 0; particle != nullptr && b < particle->BodyCount; ++b)
    {
        switch (particle->Bodies[static_cast<std::size_t>(b)].Body)
        {
        case TBody::Lens1:
            zones.Lenses[zones.LensCount++] = LensFilter(state, Lens1(state));
            break;
        case TBody::Lens2:
            // Lenses fill the next free slot: a particle with Lens2 alone has it in Lenses[0].
            zones.Lenses[zones.LensCount++] = LensFilter(state, Lens2(state));
            break;
        case TBody::Cave:
            zones.HasCave = true;
            zones.Cave = CaveFilter(state);
            break;
        }
    }
    // The same bits of one height, so that a distance measured from it is
    // the one measured from each centre.
    const double height = zones.LensCount > 0 ? zones.Lenses[0].AY : zones.Cave.LY;
    // False without zones; otherwise one differing centre height clears it.
    zones.OneHeight = zones.LensCount > 0 || zones.HasCave;
    for (int32_t k = 0; k < zones.LensCount; ++k)
        zones.OneHeight =
            zones.OneHeight && zones.Lenses[k].AY == height && zones.Lenses[k].BY == height;
    if (zones.HasCave)
        zones.OneHeight = zones.OneHeight && zones.Cave.LY == height && zones.Cave.RY == height;
    // Set even when OneHeight is false, and then only the first zone's height, so it counts only
    // together with that flag.
    zones.Height = height;
    return zones;
}

} // namespace orlith
