// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "headless/batch_run.h"

#include "sim/engine.h"

#include <algorithm>
#include <chrono>

namespace orlith
{

// Drives the engine in slices until the requested cycles are done, the stop flag is set, the
// callback returns false or the engine falls short. Every slice gets the same TEngineRun, and the
// count returned by the engine, not the one asked for, is added up.
TBatchResult RunBatch(SimulationState& state, EngineHost& host, int64_t cycles, int64_t chunk,
                      const std::atomic<bool>& stop, const TEngineOptions& engine,
                      const std::function<bool(int64_t cyclesDone, double seconds)>& afterChunk)
{
    using TClock = std::chrono::steady_clock;
    const TClock::time_point started = TClock::now();
    const auto secondsSinceStart = [started]
    { return std::chrono::duration<double>(TClock::now() - started).count(); };

    TBatchResult result;
    TEngineRun run(engine);
    while (result.CyclesDone < cycles && !stop.load())
    {
        const int64_t remaining = cycles - result.CyclesDone;
        // With 250 cycles and a chunk of 100, the engine is asked for 100, 100 and 50.
        const int64_t asked = chunk > 0 ? std::min(chunk, remaining) : remaining;
        const int64_t done = RunCycles(state, host, asked, stop, run);
        result.CyclesDone += done;
        if (done > 0 && afterChunk && !afterChunk(result.CyclesDone, secondsSinceStart()))
            break;
        // Without this, an engine that returns 0 would leave CyclesDone unchanged and the loop
        // could spin forever.
        if (done < asked)
            break;
    }
    result.Seconds = secondsSinceStart();
    return result;
}

} // namespace orlith
