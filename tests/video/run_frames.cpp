// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "run_frames.h"

#include "sim/engine.h"
#include "tests/support/drawn_scene.h"
#include "tests/support/fixed_clock_host.h"

#include <atomic>

namespace orlith::test
{
std::vector<TRaster> RunFrames(uint8_t kind, int32_t free, int32_t flux, int64_t cycles)
{
    DrawnScene scene(kind, 5, free, flux);
    std::vector<TRaster> frames{scene.Field};
    FixedClockHost host(
        [&](TWorkTeam& team)
        {
            scene.Renderer.RedrawField(team);
            frames.push_back(scene.Field);
        });
    const std::atomic<bool> noStop{false};
    RunCycles(*scene.State, host, cycles, noStop);
    return frames;
}

} // namespace orlith::test
