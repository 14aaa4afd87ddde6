// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The engine host of the tests and benchmarks: its redraw is what the caller
// gives (called with the engine's team), it shows, pumps and beeps nothing,
// and its clock stands still, so that two runs can be compared field by field
// (StartTime included).

#include "sim/engine_host.h"

#include <functional>
#include <utility>

namespace orlith
{

class FixedClockHost final : public EngineHost
{
  public:
    using TRedraw = std::function<void(TWorkTeam&)>;

    explicit FixedClockHost(TRedraw redraw) : Draw(std::move(redraw)) {}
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
    TRedraw Draw;
};

} // namespace orlith
