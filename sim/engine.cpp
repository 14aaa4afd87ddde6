#include "sim/engine.h"

#include <memory>

#include "sim/fast_cycle.h"

namespace orlith
{
namespace
{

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

// The fast cycle's working data, for one run. Allocated once per run, never
// per cycle; a run begins with every velocity recomputed from its heading.
std::unique_ptr<TFastCycleWork> NewRunWork()
{
    auto work = std::make_unique<TFastCycleWork>();
    MarkVelocitiesStale(*work);
    return work;
}

} // namespace

void Start(SimulationState& state, EngineHost& host)
{
    if (!BeginRun(state, host))
        return;
    const auto work = NewRunWork();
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
                  const std::atomic<bool>& stopRequested)
{
    if (cycles <= 0 || !BeginRun(state, host))
        return 0;
    const auto work = NewRunWork();
    int64_t completed = 0;
    while (completed < cycles && state.Running && !stopRequested.load())
    {
        RunFastCycle(state, host, *work);
        ++completed;
    }
    state.Running = false;
    return completed;
}

} // namespace orlith
