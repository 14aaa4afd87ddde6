// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// What the cycle engine needs of its surroundings. The window implements it;
// builds without a window use NullEngineHost or a host of their own.
//
// CONTRACT (read before implementing a host)
// - The host runs on the engine's thread. The engine calls it only from inside
//   Start or RunCycles: Beep (nothing to run) or Now (StartTime) at the entry
//   of a run; RedrawField after all moves and collisions of a cycle whose
//   count, before its increment, ends in 1; ShowCycleCount and then
//   PumpEvents as the last thing of a cycle whose new count ends in 1, so
//   every tenth cycle.
// - RedrawField must not let window events run: the engine is in the middle
//   of a cycle there and does not expect the state to change. It may hand
//   parts of the drawing to the engine's threads with team.Run, which returns
//   when they are done; nothing else of the host runs on another thread.
// - PumpEvents may run any handler to completion, nested. Handlers may clear
//   Running (the engine then ends the run when PumpEvents returns, touching
//   nothing more), rebuild the scene with SetUpScene, change counts and pools,
//   and call Start again: a nested Start is refused while Running is true, and
//   runs a run of its own once a handler has cleared Running. The outer run
//   then finds Running false when the pump returns and ends.
// - Now is the value kept in StartTime; the statistics display measures the
//   elapsed time from it, so it must use the same clock and unit (days):
//   NowInDays of sim/clock.h.

#include "sim/clock.h"
#include "sim/work_team.h"

#include <cstdint>

namespace orlith
{

class EngineHost
{
  public:
    virtual ~EngineHost() = default;
    // Draws the pools and the bodies into the field picture. Must not pump
    // events. It may share the drawing among the threads of `team`, the
    // engine's own, which wait for it meanwhile.
    virtual void RedrawField(TWorkTeam& team) = 0;
    // Shows `count` in the Cycles field, in plain decimal digits.
    virtual void ShowCycleCount(int32_t count) = 0;
    // Lets every pending window event run to completion, then returns.
    virtual void PumpEvents() = 0;
    // The system's default beep.
    virtual void Beep() = 0;
    // The current date and time, in days (fractional).
    virtual double Now() = 0;
};

// A host for runs without a window: it draws, shows, pumps and beeps nothing;
// its clock is the system clock.
class NullEngineHost final : public EngineHost
{
  public:
    void RedrawField(TWorkTeam&) override {}
    void ShowCycleCount(int32_t) override {}
    void PumpEvents() override {}
    void Beep() override {}
    double Now() override { return NowInDays(); }
};

} // namespace orlith
