// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The engine's host without a window: the redraw goes to the field renderer,
// so the picture of a run is the one the window would show; there is no
// Cycles field to show and no events to pump, so the pump is where the
// progress line is brought up to date; no beep.

#include "render/field_renderer.h"
#include "sim/engine_host.h"

#include <functional>

namespace orlith
{

class THeadlessHost final : public EngineHost
{
  public:
    // `renderer` must outlive the host. `pump` runs every tenth cycle, and
    // `afterRedraw` after each redraw, with the new picture in the raster.
    THeadlessHost(TFieldRenderer& renderer, std::function<void()> pump,
                  std::function<void()> afterRedraw = {});

    void RedrawField() override;
    void ShowCycleCount(int32_t count) override;
    void PumpEvents() override;
    void Beep() override;
    double Now() override;

  private:
    TFieldRenderer& Renderer;
    std::function<void()> Pump;
    std::function<void()> AfterRedraw;
};

} // namespace orlith
