// The field redraw at full capacity: 49500 granules and 500 flux points of the
// positron scene, drawn with the real sprites. "moved" shifts every point to
// another pixel between redraws (an erase and a draw per point, as after ten
// cycles of a run); "still" redraws points that stayed on their pixels.

#include "sim/scene.h"
#include "ui/field_renderer.h"
#include "ui/pictures/pictures.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace
{

using namespace orlith;

constexpr int32_t Points = 50000;

void BM_RedrawField(benchmark::State& bench)
{
    const bool moved = bench.range(0) != 0;
    auto state = std::make_unique<SimulationState>();
    SetWorldConstants(*state);
    state->Random.Seed(1, TRandom::ProgramStream);
    state->PositronChosen = true;
    PlainParameterFields fields;
    fields.SetText(TParameterField::Free, "49500");
    fields.SetText(TParameterField::Flux, "500");
    fields.SetText(TParameterField::Diameter, "0.01");
    fields.SetText(TParameterField::Step, "0.002");

    TPictures pictures = MakePictures();
    TRaster field(1000, 1000);
    TFieldRenderer renderer(*state, field, pictures.part1, pictures.part2);
    SceneHooks hooks;
    hooks.Sprites = [&]
    {
        renderer.PrepareSprites();
        renderer.DrawBodySprites();
    };
    SetUpScene(*state, fields, hooks);
    renderer.RedrawField();

    // Ten cycles' worth of motion, about two pixels, back and forth.
    double shift = 10 * state->Step;
    for (auto _ : bench)
    {
        if (moved)
        {
            bench.PauseTiming();
            for (TGranule& point : state->GranulePool)
                point.X += shift;
            for (TGranule& point : state->FluxPool)
                point.X += shift;
            shift = -shift;
            bench.ResumeTiming();
        }
        renderer.RedrawField();
        benchmark::DoNotOptimize(field.Data());
    }
    bench.counters["per_point"] =
        benchmark::Counter(static_cast<double>(bench.iterations()) * Points,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_RedrawField)->Arg(1)->Arg(0)->ArgName("moved")->Unit(benchmark::kMillisecond);
