// One engine cycle for each particle kind, at the default 20500 points and at
// the full 50000. The scene is built once and kept as a snapshot; the state is
// restored from it (outside the timing) every RestoreEvery cycles, so every
// repetition measures the same stretch of the run from the scene setup on.

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

#include "sim/engine.h"
#include "tests/support/scenes.h"

namespace
{

using namespace orlith;

constexpr int64_t RestoreEvery = 100;

// Arguments: particle kind, free granules, flux points.
void BM_Cycle(benchmark::State& bench)
{
    const auto kind = static_cast<uint8_t>(bench.range(0));
    const auto free = static_cast<int32_t>(bench.range(1));
    const auto flux = static_cast<int32_t>(bench.range(2));
    const auto snapshot = ProgramScene(kind, 1, free, flux);
    auto state = std::make_unique<SimulationState>(*snapshot);

    NullEngineHost host;
    const std::atomic<bool> noStop{false};
    int64_t sinceRestore = 0;
    for (auto _ : bench)
    {
        if (sinceRestore == RestoreEvery)
        {
            bench.PauseTiming();
            *state = *snapshot;
            sinceRestore = 0;
            bench.ResumeTiming();
        }
        RunCycles(*state, host, 1, noStop);
        ++sinceRestore;
        benchmark::ClobberMemory();
    }

    const auto points = static_cast<double>(free + flux);
    const auto cycles = static_cast<double>(bench.iterations());
    bench.SetItemsProcessed(bench.iterations() * (free + flux));
    bench.counters["cycles/s"] = benchmark::Counter(cycles, benchmark::Counter::kIsRate);
    // Time per point-cycle, printed in seconds with an SI prefix (e.g. 45ns).
    bench.counters["per point-cycle"] = benchmark::Counter(
        cycles * points, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_Cycle)
    ->ArgNames({"kind", "free", "flux"})
    ->ArgsProduct({{1, 2, 3, 4}, {20000}, {500}})
    ->ArgsProduct({{1, 2, 3, 4}, {49000}, {1000}})
    ->Unit(benchmark::kMillisecond);
