// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The field redraw at full capacity: 49500 granules and 500 flux points of the
// positron scene, drawn with the real sprites. "moved" shifts every point to
// another pixel between redraws (an erase and a draw per point, as after ten
// cycles of a run); "still" redraws points that stayed on their pixels.
// "cold" streams 20 MB between two redraws, more than the caches hold, so the
// redraw finds the picture out of every cache: a bound, colder than a run.
// BM_RedrawDuringRun times the redraws of a real run, between which ten
// cycles move the points: it is the redraw as a run has it.

#include "sim/engine.h"
#include "tests/support/drawn_scene.h"
#include "tests/support/fixed_clock_host.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{

using namespace orlith;

constexpr int32_t Points = 50000;

// Bytes streamed between two cold redraws.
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

// The redraws of a run of the same scene, one thread: the time of each call
// of the renderer, between which the engine runs ten cycles. Each iteration
// is a run of 1000 cycles, 100 redraws; the first run, untimed, makes the
// pools, lists and picture the run's own.
void BM_RedrawDuringRun(benchmark::State& bench)
{
    DrawnScene scene(KindPositron, 1, 49500, 500);
    using Clock = std::chrono::steady_clock;
    Clock::duration drawing{};
    int64_t redraws = 0;
    FixedClockHost host(
        [&](TWorkTeam& team)
        {
            const Clock::time_point begun = Clock::now();
            scene.Renderer.RedrawField(team);
            drawing += Clock::now() - begun;
            ++redraws;
        });
    const std::atomic<bool> stop{false};
    const TEngineOptions oneThread{1};
    RunCycles(*scene.State, host, 1000, stop, oneThread);
    drawing = {};
    redraws = 0;
    for (auto _ : bench)
        RunCycles(*scene.State, host, 1000, stop, oneThread);
    bench.counters["per_point"] =
        std::chrono::duration<double>(drawing).count() / (static_cast<double>(redraws) * Points);
}

} // namespace

BENCHMARK(BM_RedrawField)
    ->ArgNames({"moved", "cold", "threads"})
    ->ArgsProduct({{1, 0}, {0, 1}, {1, 2}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawDuringRun)->Unit(benchmark::kMillisecond);
