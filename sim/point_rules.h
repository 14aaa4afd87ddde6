// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The per-point rules of a cycle: the move, the wall re-entry and the
// collision dispatch of the particle. Both cycles (the reference cycle and the
// fast engine's) apply exactly these functions, so that a point's fate is
// decided by one piece of code.

#include "sim/collisions.h"
#include "sim/motion.h"
#include "sim/particles.h"
#include "sim/state.h"

namespace orlith
{

// One step along the heading: velocity from heading, then the position.
inline void MovePoint(TGranule& point, double step)
{
    SetVelocityFromHeading(point, step);
    point.X = point.X + point.VX;
    point.Y = point.Y + point.VY;
}

// How close to a wall a granule may come: it re-enters once a coordinate is
// below Low or above High. The fast cycle's vector pass picks the granules
// beyond them with the same values.
struct TWallLimits
{
    double Low;
    double High;
};

inline TWallLimits WallLimits(const SimulationState& state)
{
    return {state.Diameter / 2 + state.Step, 10 - state.Diameter / 2 - state.Step};
}

// Whether ReenterAtOppositeWall would move `granule`: it lies beyond one of
// the walls' limits.
inline bool AtWall(const TWallLimits& limits, const TRulePoint& granule)
{
    return granule.X < limits.Low || granule.X > limits.High || granule.Y < limits.Low ||
           granule.Y > limits.High;
}

// A granule too close to a wall enters again at the opposite wall, its free
// coordinate drawn at random (one draw). The walls are tested left, right,
// bottom, top with strict comparisons and only the first that holds applies,
// so a granule past a corner leaves by the left or right wall. Heading, the
// velocity and Contact are kept: the granule carries on in its direction.
inline void ReenterAtOppositeWall(SimulationState& state, TRulePoint& granule)
{
    const double diameter = state.Diameter;
    const auto [low, high] = WallLimits(state);
    if (granule.X < low)
    {
        granule.X = 10 - diameter;
        granule.Y = RandomCoordinate(state);
    }
    else if (granule.X > high)
    {
        granule.X = diameter;
        granule.Y = RandomCoordinate(state);
    }
    else if (granule.Y < low)
    {
        granule.Y = 10 - diameter;
        granule.X = RandomCoordinate(state);
    }
    else if (granule.Y > high)
    {
        granule.Y = diameter;
        granule.X = RandomCoordinate(state);
    }
}

// The collision rules of ParticleKind for one point. Contact as it is now
// chooses between the contact operations (a free point: each body in turn
// while the point is still free) and the release operations (each acts only
// on its own body's code), so a point released here is not captured again
// before the next cycle. Collisions are counted into `collisions`.
inline void ApplyCollisionRules(const SimulationState& state, TRulePoint& point,
                                int64_t& collisions)
{
    const TParticle* particle = FindParticle(state.ParticleKind);
    if (particle == nullptr)
        return;
    const bool free = point.Contact == ContactFree;
    for (int32_t b = 0; b < particle->BodyCount; ++b)
    {
        switch (particle->Bodies[static_cast<std::size_t>(b)].Body)
        {
        case TBody::Lens1:
            free ? LensContact(state, point, Lens1(state), collisions)
                 : LensRelease(state, point, Lens1(state));
            break;
        case TBody::Cave:
            free ? CaveContact(state, point, collisions) : CaveRelease(state, point);
            break;
        case TBody::Lens2:
            free ? LensContact(state, point, Lens2(state), collisions)
                 : LensRelease(state, point, Lens2(state));
            break;
        }
        if (free && point.Contact != ContactFree)
            return;
    }
}

// The same, counted into the state's CollisionCount.
inline void ApplyCollisionRules(SimulationState& state, TRulePoint& point)
{
    ApplyCollisionRules(state, point, state.CollisionCount);
}

} // namespace orlith
