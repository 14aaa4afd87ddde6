// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Runs of the reference cycle, the straightforward engine the fast one is held
// to.

#include "sim/engine_host.h"
#include "sim/state.h"

#include <cstdint>
#include <functional>

namespace orlith
{

// As RunCycles without a stop request, but each cycle is the reference cycle
// with its test points asking state.Running.
int64_t RunReferenceCycles(SimulationState& state, EngineHost& host, int64_t cycles);

// A host whose redraw is given by the caller (called with the engine's team)
// and whose clock stands still, so that two runs can be compared field by
// field (StartTime included).
class FixedClockHost final : public EngineHost
{
  public:
    template <class Redraw> explicit FixedClockHost(Redraw redraw) : Draw(redraw) {}
    FixedClockHost() = default;

    void RedrawField(TWorkTeam& team) override
    {
        if (Draw)
            Draw(team);
    }
    void ShowCycleCount(int32_t) override {}
    void PumpEvents() override {}
    void Beep() override {}
    double Now() override { return 1.0; }

  private:
    std::function<void(TWorkTeam&)> Draw;
};

} // namespace orlith
