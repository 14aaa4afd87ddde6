// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// One extended-precision operation: the software type TSoftExtended beside
// the machine's long double (the x87 on x86), on values like those of the
// scene setup and the projection (0..10 with full significands).

#include "sim/extended.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace
{

using orlith::TSoftExtended;

constexpr std::size_t BlockSize = 1024;

// Quotients k / 997 for k in 1..10000, in a scattered order.
template <class Real> std::array<Real, BlockSize> Operands(int32_t salt)
{
    std::array<Real, BlockSize> values{};
    for (std::size_t i = 0; i < BlockSize; ++i)
    {
        const auto k = static_cast<int32_t>((i * 7919 + static_cast<std::size_t>(salt)) % 10000);
        values[i] = Real(k + 1) / Real(997);
    }
    return values;
}

struct TAdd
{
    template <class Real> Real operator()(Real a, Real b) const { return a + b; }
};
struct TMultiply
{
    template <class Real> Real operator()(Real a, Real b) const { return a * b; }
};
struct TDivide
{
    template <class Real> Real operator()(Real a, Real b) const { return a / b; }
};
struct TSqrt
{
    template <class Real> Real operator()(Real a, Real) const
    {
        using std::sqrt;
        return sqrt(a);
    }
};
struct TLess
{
    template <class Real> bool operator()(Real a, Real b) const { return a < b; }
};
struct TToDouble
{
    template <class Real> double operator()(Real a, Real) const { return static_cast<double>(a); }
};
template <class Real, class Operation> void BM_Extended(benchmark::State& bench)
{
    const auto a = Operands<Real>(1);
    const auto b = Operands<Real>(5003);
    const Operation operation;
    for (auto _ : bench)
        for (std::size_t i = 0; i < BlockSize; ++i)
            benchmark::DoNotOptimize(operation(a[i], b[i]));
    bench.SetItemsProcessed(bench.iterations() * static_cast<int64_t>(BlockSize));
}

// The exact conversion of a double operand, which every mixed operation makes.
template <class Real> void BM_FromDouble(benchmark::State& bench)
{
    std::array<double, BlockSize> values{};
    for (std::size_t i = 0; i < BlockSize; ++i)
        values[i] = static_cast<double>(i * 7919 % 10000 + 1) / 997;
    for (auto _ : bench)
        for (const double value : values)
            benchmark::DoNotOptimize(Real(value));
    bench.SetItemsProcessed(bench.iterations() * static_cast<int64_t>(BlockSize));
}

} // namespace

BENCHMARK_TEMPLATE(BM_Extended, long double, TAdd);
BENCHMARK_TEMPLATE(BM_Extended, TSoftExtended, TAdd);
BENCHMARK_TEMPLATE(BM_Extended, long double, TMultiply);
BENCHMARK_TEMPLATE(BM_Extended, TSoftExtended, TMultiply);
BENCHMARK_TEMPLATE(BM_Extended, long double, TDivide);
BENCHMARK_TEMPLATE(BM_Extended, TSoftExtended, TDivide);
BENCHMARK_TEMPLATE(BM_Extended, long double, TSqrt);
BENCHMARK_TEMPLATE(BM_Extended, TSoftExtended, TSqrt);
BENCHMARK_TEMPLATE(BM_Extended, long double, TLess);
BENCHMARK_TEMPLATE(BM_Extended, TSoftExtended, TLess);
BENCHMARK_TEMPLATE(BM_Extended, long double, TToDouble);
BENCHMARK_TEMPLATE(BM_Extended, TSoftExtended, TToDouble);
BENCHMARK_TEMPLATE(BM_FromDouble, long double);
BENCHMARK_TEMPLATE(BM_FromDouble, TSoftExtended);
