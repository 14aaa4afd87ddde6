// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The correctly rounded sine, cosine and arctangent (sim/cr_math.h) beside
// the C library's, on the arguments the engine passes: headings uniform in
// [0, 2pi) and ratios dx/dy of coordinate differences in the 10 x 10 world.
// Each iteration is one call; the arguments cycle through a fixed set.
// BM_VelocitiesFromHeadings gives the time per heading of the engine's
// vector refresh of many velocities at once.
//
// BM_SlowPathRate counts the arguments of 10^7 engine calls for which the fast
// path cannot decide the rounding and the 320-bit slow path runs.

#include "sim/cr_math.h"
#include "sim/cr_math_fast.h"
#include "sim/velocity_kernel.h"
#include "tests/support/math_arguments.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace
{

using namespace orlith;

constexpr std::size_t ArgumentCount = 4096; // a power of two
constexpr uint64_t Seed = 1;

template <double (*Draw)(std::mt19937_64&)> const std::vector<double>& Arguments()
{
    static const std::vector<double> arguments = []
    {
        std::mt19937_64 random(Seed);
        std::vector<double> values(ArgumentCount);
        for (double& value : values)
            value = Draw(random);
        return values;
    }();
    return arguments;
}

const std::vector<double>& Headings()
{
    return Arguments<test::EngineHeading>();
}
const std::vector<double>& Ratios()
{
    return Arguments<test::EngineRatio>();
}

template <typename TFunction>
void RunCalls(benchmark::State& bench, const std::vector<double>& arguments, TFunction function)
{
    std::size_t k = 0;
    for (auto _ : bench)
    {
        benchmark::DoNotOptimize(function(arguments[k]));
        k = (k + 1) & (ArgumentCount - 1);
    }
    bench.SetItemsProcessed(bench.iterations());
}

void BM_CrSin(benchmark::State& bench)
{
    RunCalls(bench, Headings(), [](double x) { return CrSin(x); });
}
void BM_StdSin(benchmark::State& bench)
{
    RunCalls(bench, Headings(), [](double x) { return std::sin(x); });
}
void BM_CrCos(benchmark::State& bench)
{
    RunCalls(bench, Headings(), [](double x) { return CrCos(x); });
}
void BM_StdCos(benchmark::State& bench)
{
    RunCalls(bench, Headings(), [](double x) { return std::cos(x); });
}
void BM_CrSinCos(benchmark::State& bench)
{
    RunCalls(bench, Headings(), [](double x) { return CrSinCos(x); });
}
void BM_StdSinAndCos(benchmark::State& bench)
{
    RunCalls(bench, Headings(), [](double x) { return TSinCos{std::sin(x), std::cos(x)}; });
}
// The engine's refresh of many velocities at once (sim/velocity_kernel.h),
// per heading: the whole set of arguments in one call.
void BM_VelocitiesFromHeadings(benchmark::State& bench)
{
    const std::vector<double>& headings = Headings();
    std::vector<double> vx(headings.size());
    std::vector<double> vy(headings.size());
    for (auto _ : bench)
    {
        VelocitiesFromHeadings(headings.data(), nullptr, static_cast<int32_t>(headings.size()),
                               0.002, vx.data(), vy.data());
        benchmark::DoNotOptimize(vx.data());
        benchmark::DoNotOptimize(vy.data());
    }
    bench.SetItemsProcessed(bench.iterations() * static_cast<int64_t>(headings.size()));
}
void BM_CrAtan(benchmark::State& bench)
{
    RunCalls(bench, Ratios(), [](double x) { return CrAtan(x); });
}
void BM_StdAtan(benchmark::State& bench)
{
    RunCalls(bench, Ratios(), [](double x) { return std::atan(x); });
}

void BM_SlowPathRate(benchmark::State& bench)
{
    constexpr int64_t Calls = 10'000'000;
    int64_t sinSlow = 0;
    int64_t cosSlow = 0;
    int64_t atanSlow = 0;
    for (auto _ : bench)
    {
        std::mt19937_64 random(Seed);
        for (int64_t k = 0; k < Calls; ++k)
        {
            const crmath::TFastSinCos fast = crmath::FastSinCos(test::EngineHeading(random));
            sinSlow += fast.Sin ? 0 : 1;
            cosSlow += fast.Cos ? 0 : 1;
            atanSlow += crmath::FastAtan(test::EngineRatio(random)) ? 0 : 1;
        }
    }
    const auto calls = static_cast<double>(Calls * bench.iterations());
    bench.counters["sin_slow_per_1e7"] = static_cast<double>(sinSlow) / calls * 1e7;
    bench.counters["cos_slow_per_1e7"] = static_cast<double>(cosSlow) / calls * 1e7;
    bench.counters["atan_slow_per_1e7"] = static_cast<double>(atanSlow) / calls * 1e7;
}

} // namespace

BENCHMARK(BM_CrSin);
BENCHMARK(BM_StdSin);
BENCHMARK(BM_CrCos);
BENCHMARK(BM_StdCos);
BENCHMARK(BM_CrSinCos);
BENCHMARK(BM_StdSinAndCos);
BENCHMARK(BM_VelocitiesFromHeadings);
BENCHMARK(BM_CrAtan);
BENCHMARK(BM_StdAtan);
BENCHMARK(BM_SlowPathRate)->Iterations(1)->Unit(benchmark::kSecond);
