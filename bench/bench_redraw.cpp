// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The field redraw at full capacity: 49500 granules and 500 flux points of the
// positron scene, drawn with the real sprites. "moved" shifts every point to
// another pixel between redraws (an erase and a draw per point, as after ten
// cycles of a run); "still" redraws points that stayed on their pixels.
// "cold" does, between two redraws, what a run's ten cycles of moves do to the
// caches: it streams through more memory than they hold, so the redraw finds
// the picture out of the caches, as it does during a run.

#include "tests/support/drawn_scene.h"

#include <benchmark/benchmark.h>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{

using namespace orlith;

constexpr int32_t Points = 50000;

// Bytes streamed between two cold redraws: ten cycles of moves read and write
// the positions and velocities of 50000 points, about 20 MB.
constexpr std::size_t ColdBytes = 20 << 20;

void BM_RedrawField(benchmark::State& bench)
{
    const bool moved = bench.range(0) != 0;
    const bool cold = bench.range(1) != 0;
    TWorkTeam team(static_cast<int>(bench.range(2)));
    std::vector<uint8_t> streamed(cold ? ColdBytes : 0);
    DrawnScene scene(KindPositron, 1, 49500, 500);
    SimulationState& state = *scene.State;

    // Ten cycles' worth of motion, about two pixels, back and forth.
    double shift = 10 * state.Step;
    for (auto _ : bench)
    {
        if (moved)
        {
            bench.PauseTiming();
            for (double& x : state.GranulePool.X)
                x += shift;
            for (double& x : state.FluxPool.X)
                x += shift;
            shift = -shift;
            bench.ResumeTiming();
        }
        if (cold)
        {
            bench.PauseTiming();
            for (uint8_t& byte : streamed)
                ++byte;
            benchmark::DoNotOptimize(streamed.data());
            bench.ResumeTiming();
        }
        scene.Renderer.RedrawField(team);
        benchmark::DoNotOptimize(scene.Field.Data());
    }
    bench.counters["per_point"] =
        benchmark::Counter(static_cast<double>(bench.iterations()) * Points,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_RedrawField)
    ->ArgNames({"moved", "cold", "threads"})
    ->ArgsProduct({{1, 0}, {0, 1}, {1, 2}})
    ->Unit(benchmark::kMillisecond);
