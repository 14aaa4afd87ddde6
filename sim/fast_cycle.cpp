// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "sim/fast_cycle.h"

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
    if (allStale)
    {
        VelocitiesFromHeadings(pool.Heading.data(), nullptr, count, step, pool.VX.data(),
                               pool.VY.data());
        std::fill_n(quiet.begin(), count, 0);
    }
    else
        VelocitiesFromHeadings(pool.Heading.data(), turned.data(), turnedCount, step,
                               pool.VX.data(), pool.VY.data());
    turnedCount = 0;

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
    std::array<TMovePass, MaximumEngineThreads> passes{};
    std::array<int32_t, MaximumEngineThreads> begins{};
    std::array<int32_t, MaximumEngineThreads> picked{};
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
    auto move = [&](int k)
    {
        picked[static_cast<std::size_t>(k)] =
            MoveAndPickCandidates(passes[static_cast<std::size_t>(k)]);
    };
    work.Team.Run(slices, move);

    for (int k = 0; k < slices; ++k)
        SettleCandidates(state, pool, walls, collides, begins[static_cast<std::size_t>(k)],
                         picked[static_cast<std::size_t>(k)], turned, turnedCount, work);
}

// The scalar rules for the picked points of one slice, in pool order: the
// wall re-entry for granules, then the collision rules.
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
        {
            ApplyCollisionRules(state, point);
            pool.Contact[i] = point.Contact;
            if (!SameBits(point.Heading, pool.Heading[i]))
            {
                pool.Heading[i] = point.Heading;
                turned[static_cast<std::size_t>(turnedCount++)] = static_cast<int32_t>(i);
            }
        }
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
