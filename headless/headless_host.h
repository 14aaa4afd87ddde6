// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The engine's host without a window: the redraw goes to the simulation's
// field renderer, so the picture of a run is the one the window would show
// (unless the simulation does not draw its field); there is no Cycles field to
// show and no events to pump, so the pump is where the progress line is
// brought up to date; no beep.

#include "headless/headless_simulation.h"
#include "sim/engine_host.h"

#include <functional>

namespace orlith
{

class THeadlessHost final : public EngineHost
{
  public:
    // `simulation` must outlive the host. `pump` runs every tenth cycle, and
    // `afterRedraw` after each redraw, with the new picture in the raster.
    // The engine asks for a redraw every tenth cycle whether or not the field
    // is drawn, so `afterRedraw` runs then in either case: what it samples of
    // the points (the density map) does not depend on the picture.
    // `afterRedraw` may hand parts of its work to the engine's team.
    THeadlessHost(THeadlessSimulation& simulation, std::function<void()> pump,
                  std::function<void(TWorkTeam&)> afterRedraw = {});

    void RedrawField(TWorkTeam& team) override;
    void ShowCycleCount(int32_t count) override;
    void PumpEvents() override;
    void Beep() override;
    double Now() override;

  private:
    THeadlessSimulation& Simulation;
    std::function<void()> Pump;
    std::function<void(TWorkTeam&)> AfterRedraw;
};

} // namespace orlith
