// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "sim/fast_cycle.h"

#include "sim/collisions.h"
#include "sim/move_kernel.h"
#include "sim/particles.h"
#include "sim/point_rules.h"
#include "sim/velocity_kernel.h"
#include "sim/zone_filter.h"

#include <algorithm>
#include <bit>
#include <cstddef>

namespace orlith
{
namespace
{

bool SameBits(double a, double b)
{
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// What the job of a slice leaves for after the join: the points it left at
// the front of its candidates, the points it turned (listed in its stretch
// of SliceTurned), and the collisions it counted.
struct TSliceRules
{
    int32_t Left = 0;
    int32_t Turned = 0;
    int64_t Collisions = 0;
};

// Whose velocities a cycle recomputes before the moves: every point's, or
// those of the last cycle's turned list.
struct TStaleVelocities
{
    bool All;
    const int32_t* Turned;
    int32_t TurnedCount;
    double Step;
};

void RefreshVelocities(TGranulePool& pool, const TStaleVelocities& stale, int32_t begin,
                       int32_t end, std::array<int32_t, PoolCapacity>& quiet, int32_t* scratch);
TSliceRules SettleAwayFromWalls(const SimulationState& state, TGranulePool& pool,
                                const TWallLimits* walls, bool collides, int32_t begin,
                                int32_t picked, int32_t* candidates, int32_t* turned);
void SettleCandidates(SimulationState& state, TGranulePool& pool, bool walls, bool collides,
                      int32_t begin, int32_t picked, std::array<int32_t, PoolCapacity>& turned,
                      int32_t& turnedCount, const TFastCycleWork& work);

// One pool's share of a cycle: its moves (with the walls for granules) and its
// collisions, as the reference cycle's passes A and C, or B and D.
void RunPoolPasses(SimulationState& state, TGranulePool& pool, int32_t count, bool walls,
                   bool collides, bool allStale, std::array<int32_t, PoolCapacity>& turned,
                   int32_t& turnedCount, std::array<int32_t, PoolCapacity>& quiet,
                   TFastCycleWork& work)
{
    const double step = state.Step;
    TMovePass whole{};
    whole.X = pool.X.data();
    whole.Y = pool.Y.data();
    whole.VX = pool.VX.data();
    whole.VY = pool.VY.data();
    whole.Contact = pool.Contact.data();
    whole.Count = count;
    whole.Walls = walls;
    const TWallLimits limits = WallLimits(state);
    whole.WallLow = limits.Low;
    whole.WallHigh = limits.High;
    whole.Collides = collides;
    if (collides)
        whole.Zones = ZoneFilter(state);
    whole.Candidates = work.Candidates.data();
    whole.Quiet = walls || collides ? quiet.data() : nullptr;
    whole.MoveReach = QuietMoveReach(step);

    // Slices of whole vectors, each writing its candidates into its own part
    // of the one buffer, at the index where its points begin.
    const int slices = work.Team.PartsFor(count);
    // Left uninitialised: each slice's pass is copied from `whole` below, and
    // clearing room for every thread the engine may have was a memset of
    // kilobytes twice a cycle.
    std::array<TMovePass, MaximumEngineThreads> passes;
    std::array<int32_t, MaximumEngineThreads> begins{};
    std::array<TSliceRules, MaximumEngineThreads> rules{};
    for (int k = 0; k < slices; ++k)
    {
        const int32_t begin = PartBegin(count, k, slices);
        const int32_t end = PartBegin(count, k + 1, slices);
        TMovePass& pass = passes[static_cast<std::size_t>(k)];
        pass = whole;
        pass.X += begin;
        pass.Y += begin;
        pass.VX += begin;
        pass.VY += begin;
        pass.Contact += begin;
        pass.Candidates += begin;
        if (pass.Quiet != nullptr)
            pass.Quiet += begin;
        pass.Count = end - begin;
        begins[static_cast<std::size_t>(k)] = begin;
    }
    // Each slice refreshes its own points' velocities before it moves them
    // (the last cycle's turned list is only read meanwhile), and lists the
    // points it turns in its own stretch of SliceTurned.
    const TStaleVelocities stale{allStale, turned.data(), turnedCount, step};
    auto move = [&](int k)
    {
        const auto slice = static_cast<std::size_t>(k);
        const int32_t begin = begins[slice];
        int32_t* const sliceTurned = &work.SliceTurned[static_cast<std::size_t>(begin)];
        RefreshVelocities(pool, stale, begin, begin + passes[slice].Count, quiet, sliceTurned);
        const int32_t picked = MoveAndPickCandidates(passes[slice]);
        rules[slice] =
            SettleAwayFromWalls(state, pool, walls ? &limits : nullptr, collides, begin, picked,
                                &work.Candidates[static_cast<std::size_t>(begin)], sliceTurned);
    };
    work.Team.Run(slices, move);

    // The slices' turned points, one list again; then the points at a wall,
    // whose re-entries draw from the random source in pool order.
    turnedCount = 0;
    for (int k = 0; k < slices; ++k)
    {
        const TSliceRules& slice = rules[static_cast<std::size_t>(k)];
        const auto from = work.SliceTurned.begin() + begins[static_cast<std::size_t>(k)];
        std::copy(from, from + slice.Turned, turned.begin() + turnedCount);
        turnedCount += slice.Turned;
        state.CollisionCount = AddCollisions(state.CollisionCount, slice.Collisions);
    }
    for (int k = 0; k < slices; ++k)
        SettleCandidates(state, pool, walls, collides, begins[static_cast<std::size_t>(k)],
                         rules[static_cast<std::size_t>(k)].Left, turned, turnedCount, work);
}

// The velocities of the points `begin` .. `end` - 1 (a slice's) from their
// headings: all of them, with their quiet counts cleared, at a run's first
// cycle; else those on the last cycle's turned list, gathered into `scratch`
// (room for end - begin).
void RefreshVelocities(TGranulePool& pool, const TStaleVelocities& stale, int32_t begin,
                       int32_t end, std::array<int32_t, PoolCapacity>& quiet, int32_t* scratch)
{
    if (stale.All)
    {
        const auto first = static_cast<std::size_t>(begin);
        VelocitiesFromHeadings(&pool.Heading[first], nullptr, end - begin, stale.Step,
                               &pool.VX[first], &pool.VY[first]);
        std::fill(quiet.begin() + begin, quiet.begin() + end, 0);
        return;
    }
    int32_t mine = 0;
    for (int32_t k = 0; k < stale.TurnedCount; ++k)
        if (stale.Turned[k] >= begin && stale.Turned[k] < end)
            scratch[mine++] = stale.Turned[k];
    VelocitiesFromHeadings(pool.Heading.data(), scratch, mine, stale.Step, pool.VX.data(),
                           pool.VY.data());
}

// The collision rules of a point, counted into `collisions`; a turned point
// goes on the turned list.
void ApplyRulesAt(const SimulationState& state, TGranulePool& pool, std::size_t i,
                  TRulePoint& point, int64_t& collisions, int32_t* turned, int32_t& turnedCount)
{
    ApplyCollisionRules(state, point, collisions);
    pool.Contact[i] = point.Contact;
    if (!SameBits(point.Heading, pool.Heading[i]))
    {
        pool.Heading[i] = point.Heading;
        turned[turnedCount++] = static_cast<int32_t>(i);
    }
}

// On the slice's thread: the collision rules of the slice's picked points
// that no wall moves. They draw nothing at random and touch only their own
// point, so the slices may take them in any order; a slice turns at most its
// own points, so `turned` needs room for them only. The points at a wall
// (`walls`, none for the flux) are packed to the front of the slice's
// candidates, in pool order, for SettleCandidates.
TSliceRules SettleAwayFromWalls(const SimulationState& state, TGranulePool& pool,
                                const TWallLimits* walls, bool collides, int32_t begin,
                                int32_t picked, int32_t* candidates, int32_t* turned)
{
    TSliceRules slice;
    for (int32_t k = 0; k < picked; ++k)
    {
        const int32_t offset = candidates[k];
        const auto i = static_cast<std::size_t>(begin + offset);
        TRulePoint point{pool.X[i], pool.Y[i], pool.Heading[i], pool.Contact[i]};
        if (walls != nullptr && AtWall(*walls, point))
            candidates[slice.Left++] = offset;
        else if (collides)
            ApplyRulesAt(state, pool, i, point, slice.Collisions, turned, slice.Turned);
    }
    return slice;
}

// The scalar rules for the `picked` points that a slice left, in pool order:
// the wall re-entry for granules, then the collision rules.
void SettleCandidates(SimulationState& state, TGranulePool& pool, bool walls, bool collides,
                      int32_t begin, int32_t picked, std::array<int32_t, PoolCapacity>& turned,
                      int32_t& turnedCount, const TFastCycleWork& work)
{
    for (int32_t k = 0; k < picked; ++k)
    {
        const auto i =
            static_cast<std::size_t>(begin + work.Candidates[static_cast<std::size_t>(begin + k)]);
        TRulePoint point{pool.X[i], pool.Y[i], pool.Heading[i], pool.Contact[i]};
        if (walls)
        {
            ReenterAtOppositeWall(state, point);
            pool.X[i] = point.X;
            pool.Y[i] = point.Y;
        }
        if (collides)
            ApplyRulesAt(state, pool, i, point, state.CollisionCount, turned.data(), turnedCount);
    }
}

} // namespace

void MarkVelocitiesStale(TFastCycleWork& work)
{
    work.VelocitiesStale = true;
    work.TurnedGranuleCount = 0;
    work.TurnedFluxCount = 0;
}

void RunFastCycle(SimulationState& state, EngineHost& host, TFastCycleWork& work)
{
    const bool allStale = work.VelocitiesStale;
    work.VelocitiesStale = false;

    // Flux points (passes A and C): no walls; they collide with the bodies of
    // some particles only.
    RunPoolPasses(state, state.FluxPool, state.FluxCount, false, FluxCollides(state.ParticleKind),
                  allStale, work.TurnedFlux, work.TurnedFluxCount, work.QuietFlux, work);
    // Granules (passes B and D).
    RunPoolPasses(state, state.GranulePool, state.FreeCount, true, true, allStale,
                  work.TurnedGranules, work.TurnedGranuleCount, work.QuietGranules, work);

    FinishCycle(state, host, work.Team);
}

} // namespace orlith
