// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The reference cycle: the engine's cycle, steps A to G, written the
// straightforward way, one record at a time and one pass after another, with
// the run flag asked at every test point (after each move in passes A and B,
// before each collision test in passes C and D).
//
// The fast engine (sim/fast_cycle.h) must give exactly the same state after
// every complete cycle; the tests hold it to this one. A stop found at a test
// point inside a pass is the one thing only this cycle shows: tests pass a
// probe that stops at a chosen point. The test after a complete cycle belongs
// to the caller's loop.
//
// The records in use are visited in pool order, each pass over one pool, and
// nothing is allocated.

#include "sim/cycle_end.h"
#include "sim/engine_host.h"
#include "sim/particles.h"
#include "sim/point_rules.h"
#include "sim/state.h"

#include <cstddef>
#include <cstdint>

namespace orlith
{

template <class RunningTest>
TCycleEnd RunReferenceCycle(SimulationState& state, EngineHost& host, RunningTest&& isRunning)
{
    // Each pass reads its count when it begins; the step cannot change during
    // a cycle, and a local copy keeps it out of the stores to the records.
    const double step = state.Step;

    // A. Flux points: no walls, they move whatever the particle.
    const auto fluxMoves = static_cast<std::size_t>(state.FluxCount);
    for (std::size_t i = 0; i < fluxMoves; ++i)
    {
        TGranule point = state.FluxPool[i];
        MovePoint(point, step);
        state.FluxPool[i] = point;
        if (!isRunning())
            return TCycleEnd::Stopped;
    }

    // B. Granules, with wall re-entry.
    const auto granuleMoves = static_cast<std::size_t>(state.FreeCount);
    for (std::size_t i = 0; i < granuleMoves; ++i)
    {
        TGranule granule = state.GranulePool[i];
        MovePoint(granule, step);
        TRulePoint moved = RulePointOf(granule);
        ReenterAtOppositeWall(state, moved);
        SetRulePoint(granule, moved);
        state.GranulePool[i] = granule;
        if (!isRunning())
            return TCycleEnd::Stopped;
    }

    // C. Flux points collide only with the positron's and the electron's body.
    if (FluxCollides(state.ParticleKind))
    {
        const auto fluxTests = static_cast<std::size_t>(state.FluxCount);
        for (std::size_t i = 0; i < fluxTests; ++i)
        {
            if (!isRunning())
                return TCycleEnd::Stopped;
            TGranule point = state.FluxPool[i];
            TRulePoint rules = RulePointOf(point);
            ApplyCollisionRules(state, rules);
            SetRulePoint(point, rules);
            state.FluxPool[i] = point;
        }
    }

    // D. Granules.
    const auto granuleTests = static_cast<std::size_t>(state.FreeCount);
    for (std::size_t i = 0; i < granuleTests; ++i)
    {
        if (!isRunning())
            return TCycleEnd::Stopped;
        TGranule granule = state.GranulePool[i];
        TRulePoint rules = RulePointOf(granule);
        ApplyCollisionRules(state, rules);
        SetRulePoint(granule, rules);
        state.GranulePool[i] = granule;
    }

    // The reference cycle does all its work on the calling thread.
    TWorkTeam alone(1);
    FinishCycle(state, host, alone);
    return TCycleEnd::Completed;
}

} // namespace orlith
