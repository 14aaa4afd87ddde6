// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "sim/engine.h"

#include "sim/fast_cycle.h"
#include "sim/usable_processors.h"

#include <algorithm>
#include <memory>

namespace orlith
{
namespace
{

// As many threads as asked up to MaximumEngineThreads (a pool is cut into at
// most a part per TWorkTeam::MinimumPart points, so more threads than that
// only wait); the engine's own choice stops at AutomaticThreads, beyond which
// the memory traffic of the moves, not the arithmetic, sets the pace.
constexpr int AutomaticThreads = 4;

static_assert(std::atomic<bool>::is_always_lock_free,
              "the stop request must be safe to set from a signal handler");

// The entry tests of a run. Returns false when there is nothing to do: a run
// is already active (nothing changes), or there are no points (one beep,
// StartTime kept). Otherwise the run begins.
bool BeginRun(SimulationState& state, EngineHost& host)
{
    if (state.Running)
        return false;
    if (state.FreeCount == 0 && state.FluxCount == 0)
    {
        host.Beep();
        return false;
    }
    state.StartTime = host.Now();
    state.Running = true;
    return true;
}

// The fast cycle's working data and helper threads, for one run. Made once
// per run, never per cycle; a run begins with every velocity recomputed from
// its heading.
std::unique_ptr<TFastCycleWork> NewRunWork(const TEngineOptions& options)
{
    auto work = std::make_unique<TFastCycleWork>(EngineThreads(options));
    MarkVelocitiesStale(*work);
    return work;
}

} // namespace

int EngineThreads(const TEngineOptions& options)
{
    if (options.Threads > 0)
        return std::min(options.Threads, MaximumEngineThreads);
    return std::min(UsableProcessors(), AutomaticThreads);
}

void Start(SimulationState& state, EngineHost& host, const TEngineOptions& options)
{
    if (!BeginRun(state, host))
        return;
    const auto work = NewRunWork(options);
    // The first cycle always runs; after that only while nobody has stopped
    // the run. Only a handler run by the pump at the end of a cycle can clear
    // Running, so the test after each cycle is the only one needed. A nested
    // Start run from the pump ends with Running cleared, so this loop ends too
    // when control comes back to it.
    do
        RunFastCycle(state, host, *work);
    while (state.Running);
}

int64_t RunCycles(SimulationState& state, EngineHost& host, int64_t cycles,
                  const std::atomic<bool>& stopRequested, const TEngineOptions& options)
{
    TEngineRun run(options);
    return RunCycles(state, host, cycles, stopRequested, run);
}

TEngineRun::TEngineRun(const TEngineOptions& options) : Work(NewRunWork(options)) {}

TEngineRun::~TEngineRun() = default;

int64_t RunCycles(SimulationState& state, EngineHost& host, int64_t cycles,
                  const std::atomic<bool>& stopRequested, TEngineRun& run)
{
    if (cycles <= 0 || !BeginRun(state, host))
        return 0;
    // The working data knows only the state it last ran; any other starts
    // from its headings.
    if (run.LastState != &state)
    {
        MarkVelocitiesStale(*run.Work);
        run.LastState = &state;
    }
    int64_t completed = 0;
    while (completed < cycles && state.Running && !stopRequested.load())
    {
        RunFastCycle(state, host, *run.Work);
        ++completed;
    }
    state.Running = false;
    return completed;
}

} // namespace orlith
