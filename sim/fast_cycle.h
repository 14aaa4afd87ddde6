// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The fast cycle: the engine's cycle computed pool by pool in one fused pass,
// with vector code for the moves and the scalar rules of point_rules.h only for
// the points that can need them. After every complete cycle the state is
// exactly the one the reference cycle (reference_cycle.h) gives, bit for bit.
//
// Why fusing the passes is exact:
// - A point's collision rules read only that point (its position after this
//   cycle's move) and constant body data, and write only that point and
//   CollisionCount, a sum. So testing a point right after its own move, before
//   later points have moved, gives what testing it after all moves gives, and
//   the slices of the points may test theirs at once, each counting its own
//   collisions (AddCollisions adds them as counting one by one would).
// - Wall re-entries draw random numbers; they still happen in pool order,
//   after the slices, on the calling thread. A granule at a wall is re-entered
//   and then tested there, as in the reference cycle.
// - The reference cycle may stop between two points, but Running changes only
//   inside the host's event pump, at the very end of a cycle. With the engine's
//   own test of Running no stop can fall inside a pass, so the fast cycle has
//   no test points inside: it always completes. (Probes that stop inside a pass
//   exist only in tests, and run the reference cycle.)
//
// Why caching the velocity is exact: VX and VY are recomputed from Heading at
// every move by the same expression, and only the collision rules change
// Heading. The fast cycle recomputes them for every point at the first cycle
// of a run (Start marks them stale), and afterwards only for the points whose
// Heading changed bits in the previous cycle. Between a deflection and the next
// move the records keep the old velocity, as in the reference cycle.
//
// Why skipping the tests of quiet points is exact: the move kernel counts for
// each vector of points the passes in which none of them can come near a wall
// or a zone (move_kernel.h), from where they are and the Step that bounds any
// move. Only the rules of a picked point change it, and a vector with a picked
// point is tested again at the next pass; the walls, the zones and the Step
// stay as they are for a run, and a run starts with every count at zero.

#include "sim/cycle_end.h"
#include "sim/engine.h"
#include "sim/engine_host.h"
#include "sim/state.h"
#include "sim/work_team.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace orlith
{

// Working data of the fast cycle, kept between the cycles of one run. No part
// of the results: a run starts it afresh with MarkVelocitiesStale.
struct TFastCycleWork
{
    // `threads` threads (at most MaximumEngineThreads) move the granules and
    // draw the field; results do not depend on it.
    explicit TFastCycleWork(int threads) : Team(std::min(threads, MaximumEngineThreads)) {}

    // Points picked for the scalar rules in the current pass, in pool order.
    std::array<int32_t, PoolCapacity> Candidates;
    // Points whose Heading changed in the previous cycle, per pool.
    std::array<int32_t, PoolCapacity> TurnedGranules;
    std::array<int32_t, PoolCapacity> TurnedFlux;
    int32_t TurnedGranuleCount = 0;
    int32_t TurnedFluxCount = 0;
    // Each slice's stretch, from the index where its points begin: the
    // points whose velocities it refreshes, then those it turns.
    std::array<int32_t, PoolCapacity> SliceTurned;
    // The move kernel's quiet counts (TMovePass::Quiet), per pool.
    std::array<int32_t, PoolCapacity> QuietGranules;
    std::array<int32_t, PoolCapacity> QuietFlux;
    // Set when the stored velocities may not match the headings (a new run).
    bool VelocitiesStale = true;
    TWorkTeam Team;
};

// Makes the next fast cycle recompute the velocity of every point in use
// and test every one of them.
void MarkVelocitiesStale(TFastCycleWork& work);

// One complete cycle, steps A to G. `work` must have been marked stale at the
// start of the run and is carried from cycle to cycle.
void RunFastCycle(SimulationState& state, EngineHost& host, TFastCycleWork& work);

} // namespace orlith
