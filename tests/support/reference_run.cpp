// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "tests/support/reference_run.h"

#include "sim/reference_cycle.h"

namespace orlith
{

int64_t RunReferenceCycles(SimulationState& state, EngineHost& host, int64_t cycles)
{
    if (cycles <= 0 || state.Running)
        return 0;
    if (state.FreeCount == 0 && state.FluxCount == 0)
    {
        host.Beep();
        return 0;
    }
    state.StartTime = host.Now();
    state.Running = true;
    int64_t completed = 0;
    while (completed < cycles && state.Running)
    {
        if (RunReferenceCycle(state, host, [&state] { return state.Running; }) ==
            TCycleEnd::Stopped)
            break;
        ++completed;
    }
    state.Running = false;
    return completed;
}

} // namespace orlith
