// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "sim/bodies.h"

#include "sim/particles.h"

namespace orlith
{
namespace
{

// The layout's distances between anchors, in units of the body's radius,
// and the proton's gap between its biconcave body and first lens.
// From a body's left centre to its right one: twice the centre line's distance
// (the same bits as 1.6 and 2.1: doubling is exact).
constexpr Extended LensSpan = 2 * LensCentreLine<Extended>;
constexpr Extended CaveSpan = 2 * CaveCentreLine<Extended>;
static_assert(LensSpan == ExtendedRatio(16, 10) && CaveSpan == ExtendedRatio(21, 10));
constexpr Extended ProtonGap = ExtendedRatio(2, 10);

TPoint Anchor(Extended x, double y)
{
    return TPoint{static_cast<double>(x), y};
}

// Point-in-lens with test radius r: either half, the left centre's first.
bool InLens(Extended x, Extended y, TPoint left, TPoint right, Extended r, Extended lensRadius)
{
    const Extended toLeft = Distance<Extended>(x, y, left.X, left.Y);
    if (InLensRightHalf<Extended>(x, toLeft, left.X, r, lensRadius, Extended(0)))
        return true;
    const Extended toRight = Distance<Extended>(x, y, right.X, right.Y);
    return InLensLeftHalf<Extended>(x, toRight, right.X, r, lensRadius, Extended(0));
}

// Point-in-biconcave-body with test radius r: either half, the left first.
bool InCave(Extended x, Extended y, TPoint left, TPoint right, Extended r, Extended caveRadius)
{
    const Extended toLeft = Distance<Extended>(x, y, left.X, left.Y);
    if (InCaveLeftHalf<Extended>(x, y, toLeft, left.X, left.Y, r, caveRadius))
        return true;
    const Extended toRight = Distance<Extended>(x, y, right.X, right.Y);
    return InCaveRightHalf<Extended>(x, y, toRight, right.X, right.Y, r, caveRadius);
}

} // namespace

void LayOutBodies(SimulationState& state, uint8_t kind)
{
    state.LensRadius = 3.0;
    state.CaveRadius = static_cast<double>(state.LensRadius + Extended(2));

    const Extended lens = state.LensRadius;
    const Extended cave = state.CaveRadius;
    const double y = state.CenterY;

    switch (kind)
    {
    case KindPositron:
        state.Lens1Left = Anchor(state.CenterX - LensCentreLine<Extended> * lens, y);
        state.Lens1Right = Anchor(state.Lens1Left.X + LensSpan * lens, state.Lens1Left.Y);
        break;
    case KindElectron:
        state.CaveLeft = Anchor(state.CenterX - CaveCentreLine<Extended> * cave, y);
        state.CaveRight = Anchor(state.CaveLeft.X + CaveSpan * cave, state.CaveLeft.Y);
        break;
    case KindMeson:
        // Absolute X positions: the lens stands left of the body.
        state.Lens1Left = Anchor(ExtendedRatio(8, 10), y);
        state.Lens1Right = Anchor(state.Lens1Left.X + LensSpan * lens, state.Lens1Left.Y);
        state.CaveLeft = Anchor(Extended(1), y);
        state.CaveRight = Anchor(state.CaveLeft.X + CaveSpan * cave, state.CaveLeft.Y);
        break;
    case KindProton:
        state.CaveLeft = Anchor(state.CenterX - CaveCentreLine<Extended> * cave, y);
        state.CaveRight = Anchor(state.CaveLeft.X + CaveSpan * cave, state.CaveLeft.Y);
        state.Lens1Left = Anchor(state.CaveLeft.X - ProtonGap, y);
        state.Lens1Right = Anchor(state.Lens1Left.X + LensSpan * lens, state.Lens1Left.Y);
        state.Lens2Left = Anchor(
            (CaveCentreLine<Extended> * cave + state.CenterX) - LensSpan * lens + ProtonGap, y);
        state.Lens2Right = Anchor(state.Lens2Left.X + LensSpan * lens, state.Lens1Left.Y);
        break;
    default:
        break;
    }
}

namespace
{

// Inside the bodies of state.ParticleKind with their arcs grown by `grow`
// (lens circles grow, the biconcave circles shrink).
bool InGrownBodies(const SimulationState& state, double x, double y, Extended grow)
{
    const Extended lens = state.LensRadius;
    const Extended cave = state.CaveRadius;
    const Extended lensTest = lens + grow;
    const Extended caveTest = cave - grow;

    const auto inLens1 = [&]
    { return InLens(x, y, state.Lens1Left, state.Lens1Right, lensTest, lens); };
    const auto inLens2 = [&]
    { return InLens(x, y, state.Lens2Left, state.Lens2Right, lensTest, lens); };
    const auto inCave = [&]
    { return InCave(x, y, state.CaveLeft, state.CaveRight, caveTest, cave); };

    // Whichever body holds the point, the answer is the same, so the bodies
    // are asked in the particle's own order.
    const TParticle* particle = FindParticle(state.ParticleKind);
    if (particle == nullptr)
        return false;
    for (int32_t b = 0; b < particle->BodyCount; ++b)
    {
        const TBody body = particle->Bodies[static_cast<std::size_t>(b)].Body;
        if ((body == TBody::Lens1 && inLens1()) || (body == TBody::Cave && inCave()) ||
            (body == TBody::Lens2 && inLens2()))
            return true;
    }
    return false;
}

} // namespace

bool InKeepOut(const SimulationState& state, double x, double y)
{
    return InGrownBodies(state, x, y, static_cast<Extended>(state.Step));
}

bool InBodies(const SimulationState& state, double x, double y)
{
    return InGrownBodies(state, x, y, Extended(0));
}

} // namespace orlith
