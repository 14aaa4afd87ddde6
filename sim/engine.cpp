#include "sim/engine.h"

#include "sim/cycle.h"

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

TCycleEnd RunOneCycle(SimulationState& state, EngineHost& host)
{
    return RunCycle(state, host, [&state] { return state.Running; });
}

} // namespace

void Start(SimulationState& state, EngineHost& host)
{
    if (!BeginRun(state, host))
        return;
    // The first cycle always runs; after that only while nobody has stopped
    // the run. A nested Start run from the pump ends with Running cleared, so
    // this loop ends too when control comes back to it.
    do
    {
        if (RunOneCycle(state, host) == TCycleEnd::Stopped)
            return;
    } while (state.Running);
}

int64_t RunCycles(SimulationState& state, EngineHost& host, int64_t cycles,
                  const std::atomic<bool>& stopRequested)
{
    if (cycles <= 0 || !BeginRun(state, host))
        return 0;
    int64_t completed = 0;
    while (completed < cycles && state.Running && !stopRequested.load())
    {
        if (RunOneCycle(state, host) == TCycleEnd::Stopped)
            break;
        ++completed;
    }
    state.Running = false;
    return completed;
}

} // namespace orlith
