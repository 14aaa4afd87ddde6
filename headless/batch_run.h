// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Runs the cycles of a batch run, in chunks when a time series is written.
// Chunks change nothing in the results: the engine continues the cycle count,
// the redraws and the random draws from one call to the next exactly as in
// one long run.

#include "sim/engine.h"
#include "sim/engine_host.h"
#include "sim/state.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace orlith
{

struct TBatchResult
{
    int64_t CyclesDone = 0;
    double Seconds = 0; // wall-clock time of the cycles
};

// Runs `cycles` cycles, `chunk` at a time (all in one go when `chunk` is 0),
// calling `afterChunk(cyclesDone, seconds)` after each chunk that ran at least
// one cycle; the run stops there when it returns false. Stops at the next
// cycle boundary once `stop` is set. The chunks are one engine run
// (TEngineRun): `afterChunk` may read the state but must not move, turn or
// replace its points.
TBatchResult RunBatch(SimulationState& state, EngineHost& host, int64_t cycles, int64_t chunk,
                      const std::atomic<bool>& stop, const TEngineOptions& engine,
                      const std::function<bool(int64_t cyclesDone, double seconds)>& afterChunk);

} // namespace orlith
