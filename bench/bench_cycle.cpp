// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// Runs of the engine as the programs make them: the scene built and drawn,
// then cycles with the field redrawn every tenth cycle. Arguments: particle
// kind, threads (1 or 2), and the parameters (0: the default Diameter 0.01
// and Step 0.002; 1: Diameter 0.05 and Step 0.02, far more wall crossings
// and contacts). Full pools: 49000 granules and 1000 flux points.
//
// Each iteration runs CyclesPerIteration cycles on from where the last one
// stopped, as the next part of one TEngineRun, so the figures are those of a
// run under way, as a long run or one cut into chunks for its time series
// makes them; "point-cycles/s"
// counts every point moved in every cycle, the redraws included.
// BM_RunWithoutField makes the same runs without the redraws, as orlith-sim,
// orlith-ensemble and the Python module run when nothing shows the picture.
// BM_RunBesideBusyCore makes the drawn runs while a thread of the benchmark's
// own keeps another core busy, as other work on the machine would: a second
// engine thread must then cost little against one.

#include "sim/engine.h"
#include "tests/support/drawn_scene.h"
#include "tests/support/fixed_clock_host.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <thread>

namespace
{

using namespace orlith;

constexpr int64_t CyclesPerIteration = 100;
constexpr int32_t Free = 49000;
constexpr int32_t Flux = 1000;

// Runs the scene of the arguments, with the field redrawn every tenth cycle
// when `drawField`.
void RunScene(benchmark::State& bench, bool drawField)
{
    const auto kind = static_cast<uint8_t>(bench.range(0));
    const auto threads = static_cast<int>(bench.range(1));
    const bool large = bench.range(2) != 0;
    DrawnScene scene(kind, 1, Free, Flux, ColorBlack, large ? "0.05" : "0.01",
                     large ? "0.02" : "0.002");
    FixedClockHost host(
        [&](TWorkTeam& team)
        {
            if (drawField)
                scene.Renderer.RedrawField(team);
        });
    const std::atomic<bool> noStop{false};
    TEngineRun run(TEngineOptions{threads});
    for (auto _ : bench)
        RunCycles(*scene.State, host, CyclesPerIteration, noStop, run);

    const double cycles = static_cast<double>(bench.iterations()) * CyclesPerIteration;
    bench.counters["cycles/s"] = benchmark::Counter(cycles, benchmark::Counter::kIsRate);
    bench.counters["point-cycles/s"] =
        benchmark::Counter(cycles * (Free + Flux), benchmark::Counter::kIsRate);
}

void BM_Run(benchmark::State& bench)
{
    RunScene(bench, true);
}

void BM_RunWithoutField(benchmark::State& bench)
{
    RunScene(bench, false);
}

void BM_RunBesideBusyCore(benchmark::State& bench)
{
    std::atomic<bool> done{false};
    std::thread busy(
        [&done]
        {
            // A loop that never sleeps and touches no shared memory.
            uint64_t spins = 0;
            while (!done.load(std::memory_order_relaxed))
                benchmark::DoNotOptimize(++spins);
        });
    RunScene(bench, true);
    done.store(true);
    busy.join();
}

} // namespace

BENCHMARK(BM_Run)
    ->ArgNames({"kind", "threads", "large"})
    ->ArgsProduct({{1, 2, 3, 4}, {1, 2}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunWithoutField)
    ->ArgNames({"kind", "threads", "large"})
    ->ArgsProduct({{1, 2, 3, 4}, {1, 2}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunBesideBusyCore)
    ->ArgNames({"kind", "threads", "large"})
    ->ArgsProduct({{1, 4}, {1, 2}, {0}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
