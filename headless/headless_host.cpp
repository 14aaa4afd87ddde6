// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "headless/headless_host.h"

#include "sim/clock.h"

#include <utility>

namespace orlith
{

THeadlessHost::THeadlessHost(THeadlessSimulation& simulation, std::function<void()> pump,
                             std::function<void(TWorkTeam&)> afterRedraw)
    : Simulation(simulation), Pump(std::move(pump)), AfterRedraw(std::move(afterRedraw))
{
}

void THeadlessHost::RedrawField(TWorkTeam& team)
{
    Simulation.RedrawField(team);
    if (AfterRedraw)
        AfterRedraw(team);
}

void THeadlessHost::ShowCycleCount(int32_t) {}

void THeadlessHost::PumpEvents()
{
    if (Pump)
        Pump();
}

// A run always has points, so the engine has no reason to beep; a batch tool
// would not sound the terminal bell anyway.
void THeadlessHost::Beep() {}

double THeadlessHost::Now()
{
    return NowInDays();
}

} // namespace orlith
