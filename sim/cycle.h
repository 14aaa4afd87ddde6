#pragma once

// One cycle of the engine, steps A to G, shared by Start and RunCycles.
//
// The cycle asks `isRunning()` at each of its test points: after each move
// (passes A and B) and before each collision test (passes C and D). The engine
// passes a test of state.Running; nothing in a pass can clear it on the one
// thread, but the points are where a stop is honoured, and tests pass a probe
// that stops at a chosen one. The test after a complete cycle belongs to the
// caller's loop.
//
// The records in use are visited in pool order, each pass over one pool, and
// nothing is allocated.

#include <cstddef>
#include <cstdint>
#include <limits>

#include "sim/collisions.h"
#include "sim/engine_host.h"
#include "sim/motion.h"
#include "sim/state.h"

namespace orlith
{

enum class TCycleEnd
{
    Completed, // all steps done, CycleCount advanced
    Stopped,   // a test point found the run stopped; the cycle was abandoned
};

// One step along the heading: velocity from heading, then the position.
inline void MovePoint(TGranule& point, double step)
{
    SetVelocityFromHeading(point, step);
    point.X = point.X + point.VX;
    point.Y = point.Y + point.VY;
}

// A granule too close to a wall enters again at the opposite wall, its free
// coordinate drawn at random (one draw). The walls are tested left, right,
// bottom, top with strict comparisons and only the first that holds applies,
// so a granule past a corner leaves by the left or right wall. Heading, the
// velocity and Contact are kept: the granule carries on in its direction.
inline void ReenterAtOppositeWall(SimulationState& state, TGranule& granule)
{
    const double diameter = state.Diameter;
    const double low = diameter / 2 + state.Step;
    const double high = 10 - diameter / 2 - state.Step;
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
// before the next cycle.
inline void ApplyCollisionRules(SimulationState& state, TGranule& point)
{
    const bool free = point.Contact == ContactFree;
    switch (state.ParticleKind)
    {
    case KindPositron:
        if (free)
            LensContact(state, point, Lens1(state));
        else
            LensRelease(state, point, Lens1(state));
        break;
    case KindElectron:
        if (free)
            CaveContact(state, point);
        else
            CaveRelease(state, point);
        break;
    case KindMeson:
        if (free)
        {
            LensContact(state, point, Lens1(state));
            if (point.Contact == ContactFree)
                CaveContact(state, point);
        }
        else
        {
            LensRelease(state, point, Lens1(state));
            CaveRelease(state, point);
        }
        break;
    case KindProton:
        if (free)
        {
            LensContact(state, point, Lens1(state));
            if (point.Contact == ContactFree)
                CaveContact(state, point);
            if (point.Contact == ContactFree)
                LensContact(state, point, Lens2(state));
        }
        else
        {
            LensRelease(state, point, Lens1(state));
            CaveRelease(state, point);
            LensRelease(state, point, Lens2(state));
        }
        break;
    default:
        break;
    }
}

template <class RunningTest>
TCycleEnd RunCycle(SimulationState& state, EngineHost& host, RunningTest&& isRunning)
{
    // Each pass reads its count when it begins; the step cannot change during
    // a cycle, and a local copy keeps it out of the stores to the records.
    const double step = state.Step;

    // A. Flux points: no walls, they move whatever the particle.
    const auto fluxMoves = static_cast<std::size_t>(state.FluxCount);
    for (std::size_t i = 0; i < fluxMoves; ++i)
    {
        MovePoint(state.FluxPool[i], step);
        if (!isRunning())
            return TCycleEnd::Stopped;
    }

    // B. Granules, with wall re-entry.
    const auto granuleMoves = static_cast<std::size_t>(state.FreeCount);
    for (std::size_t i = 0; i < granuleMoves; ++i)
    {
        TGranule& granule = state.GranulePool[i];
        MovePoint(granule, step);
        ReenterAtOppositeWall(state, granule);
        if (!isRunning())
            return TCycleEnd::Stopped;
    }

    // C. Flux points collide only with the positron's and the electron's body.
    if (state.ParticleKind <= KindElectron)
    {
        const auto fluxTests = static_cast<std::size_t>(state.FluxCount);
        for (std::size_t i = 0; i < fluxTests; ++i)
        {
            if (!isRunning())
                return TCycleEnd::Stopped;
            ApplyCollisionRules(state, state.FluxPool[i]);
        }
    }

    // D. Granules.
    const auto granuleTests = static_cast<std::size_t>(state.FreeCount);
    for (std::size_t i = 0; i < granuleTests; ++i)
    {
        if (!isRunning())
            return TCycleEnd::Stopped;
        ApplyCollisionRules(state, state.GranulePool[i]);
    }

    // E. Redraw by the count before this cycle's increment.
    if (state.CycleCount % 10 == 1)
        host.RedrawField();

    // F. The count wraps to 0 after INT32_MAX, never to a negative value.
    if (state.CycleCount == std::numeric_limits<int32_t>::max())
        state.CycleCount = 0;
    else
        ++state.CycleCount;

    // G. Show the new count and let events run. Handlers may change anything
    // here; nothing of the state is touched after this.
    if (state.CycleCount % 10 == 1)
    {
        host.ShowCycleCount(state.CycleCount);
        host.PumpEvents();
    }
    return TCycleEnd::Completed;
}

} // namespace orlith
