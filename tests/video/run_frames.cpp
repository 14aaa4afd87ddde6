// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "run_frames.h"

#include "sim/engine.h"
#include "tests/support/drawn_scene.h"

#include <atomic>

namespace orlith::test
{
namespace
{

class TFrameHost final : public EngineHost
{
  public:
    TFrameHost(DrawnScene& scene, std::vector<TRaster>& frames) : Scene(scene), Frames(frames) {}
    void RedrawField(TWorkTeam& team) override
    {
        Scene.Renderer.RedrawField(team);
        Frames.push_back(Scene.Field);
    }
    void ShowCycleCount(int32_t) override {}
    void PumpEvents() override {}
    void Beep() override {}
    double Now() override { return 0; }

  private:
    DrawnScene& Scene;
    std::vector<TRaster>& Frames;
};

} // namespace

std::vector<TRaster> RunFrames(uint8_t kind, int32_t free, int32_t flux, int64_t cycles)
{
    DrawnScene scene(kind, 5, free, flux);
    std::vector<TRaster> frames{scene.Field};
    TFrameHost host(scene, frames);
    const std::atomic<bool> noStop{false};
    RunCycles(*scene.State, host, cycles, noStop);
    return frames;
}

} // namespace orlith::test
