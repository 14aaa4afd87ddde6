// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// Scene setup at full capacity for each particle kind.

#include "sim/scene.h"
#include "sim/start_up.h"
#include "tests/support/scenes.h"

#include <benchmark/benchmark.h>

namespace
{

void BM_SetUpScene(benchmark::State& bench)
{
    using namespace orlith;
    const auto state = NewStartedState(1, static_cast<uint8_t>(bench.range(0)));
    // The setup writes back the same texts, so one set serves every repetition.
    PlainParameterFields fields = SceneTexts(49000, 1000);
    for (auto _ : bench)
    {
        SetUpScene(*state, fields);
        benchmark::DoNotOptimize(state->GranulePool.X.data());
    }
    bench.SetItemsProcessed(bench.iterations() * 50000);
}

} // namespace

BENCHMARK(BM_SetUpScene)->DenseRange(1, 4)->ArgName("kind")->Unit(benchmark::kMillisecond);
