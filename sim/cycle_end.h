// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The end of every cycle, steps E to G, shared by the reference cycle and the
// fast engine: the redraw, the count and the event pump.

#include "sim/engine_host.h"
#include "sim/state.h"
#include "sim/work_team.h"

#include <cstdint>
#include <limits>

namespace orlith
{

enum class TCycleEnd
{
    Completed, // all steps done, CycleCount advanced
    Stopped,   // a test point found the run stopped; the cycle was abandoned
};

// Redraws when the count before the increment ends in 1, advances CycleCount
// (wrapping to 0 after INT32_MAX, never to a negative value), and shows the
// new count and pumps events when it ends in 1. Handlers may change anything
// inside the pump; nothing of the state is touched after it. The redraw may
// share its work among `team`'s threads.
inline void FinishCycle(SimulationState& state, EngineHost& host, TWorkTeam& team)
{
    // E. Redraw by the count before this cycle's increment.
    if (state.CycleCount % 10 == 1)
        host.RedrawField(team);

    // F. The count wraps to 0 after INT32_MAX, never to a negative value.
    if (state.CycleCount == std::numeric_limits<int32_t>::max())
        state.CycleCount = 0;
    else
        ++state.CycleCount;

    // G. Show the new count and let events run. Handlers may change anything
    // here; nothing of the state is touched after this.
    if (state.CycleCount % 10 == 1)
    {
        host.ShowCycleCount(state.CycleCount);
        host.PumpEvents();
    }
}

} // namespace orlith
