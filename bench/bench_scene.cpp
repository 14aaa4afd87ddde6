// Scene setup at full capacity for each particle kind.

#include <benchmark/benchmark.h>

#include <memory>

#include "sim/scene.h"

namespace
{

void BM_SetUpScene(benchmark::State& bench)
{
    using namespace orlith;
    auto state = std::make_unique<SimulationState>();
    SetWorldConstants(*state);
    state->Random.Seed(1, TRandom::ProgramStream);
    const auto kind = static_cast<uint8_t>(bench.range(0));
    ChooseParticle(*state, kind);

    PlainParameterFields fields;
    for (auto _ : bench)
    {
        fields.SetText(TParameterField::Free, "49000");
        fields.SetText(TParameterField::Flux, "1000");
        fields.SetText(TParameterField::Diameter, "0.01");
        fields.SetText(TParameterField::Step, "0.002");
        SetUpScene(*state, fields);
        benchmark::DoNotOptimize(state->GranulePool.data());
    }
    bench.SetItemsProcessed(bench.iterations() * 50000);
}

} // namespace

BENCHMARK(BM_SetUpScene)->DenseRange(1, 4)->ArgName("kind")->Unit(benchmark::kMillisecond);
