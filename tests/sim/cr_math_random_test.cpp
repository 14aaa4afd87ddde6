// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The correctly rounded sine, cosine and arctangent against MPFR on 10^7
// random arguments per function over the engine's range (headings in
// [0, 2pi), ratios dx/dy for atan) and 10^7 over all doubles (every bit
// pattern equally likely, so sin and cos go up to 2^1024), with 10^6 moderate
// ones besides. Each run is split into parts that ctest can spread over the
// cores; ORLITH_TEST_SCALE scales the counts down.

#include "tests/sim/cr_math_reference.h"
#include "tests/support/math_arguments.h"
#include "tests/support/test_scale.h"

#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace orlith::test
{
namespace
{

enum class TRange
{
    Engine,
    Moderate,
    AnyDouble
};

struct TRandomRun
{
    TMathFunction Function;
    TRange Range;
    int Part;
    int64_t Count;
};

const char* RangeName(TRange range)
{
    switch (range)
    {
    case TRange::Engine:
        return "Engine";
    case TRange::Moderate:
        return "Moderate";
    case TRange::AnyDouble:
        return "AnyDouble";
    }
    return "?";
}

double Draw(TMathFunction function, TRange range, std::mt19937_64& random)
{
    switch (range)
    {
    case TRange::Engine:
        return function == TMathFunction::Atan ? EngineRatio(random) : EngineHeading(random);
    case TRange::Moderate:
        return ModerateDouble(random);
    case TRange::AnyDouble:
        return AnyDouble(random);
    }
    return 0;
}

constexpr int PartsPerRange = 4;
constexpr int64_t PerPart = 2'500'000; // 10^7 per function and range

std::vector<TRandomRun> Runs()
{
    std::vector<TRandomRun> runs;
    for (TMathFunction function : {TMathFunction::Sin, TMathFunction::Cos, TMathFunction::Atan})
    {
        for (TRange range : {TRange::Engine, TRange::AnyDouble})
            for (int part = 0; part < PartsPerRange; ++part)
                runs.push_back({function, range, part, PerPart});
        runs.push_back({function, TRange::Moderate, 0, 1'000'000});
    }
    return runs;
}

std::string RunName(const TRandomRun& run)
{
    return std::string(FunctionName(run.Function)) + "_" + RangeName(run.Range) + "_" +
           std::to_string(run.Part);
}

void PrintTo(const TRandomRun& run, std::ostream* out)
{
    *out << RunName(run) << " (" << run.Count << " arguments)";
}

class CrMathRandomTest : public testing::TestWithParam<TRandomRun>
{
};

TEST_P(CrMathRandomTest, MatchesMpfr)
{
    const TRandomRun& run = GetParam();
    std::mt19937_64 random(1000 * static_cast<uint64_t>(run.Function) +
                           100 * static_cast<uint64_t>(run.Range) +
                           static_cast<uint64_t>(run.Part));
    const int64_t count = ScaledCount(run.Count);
    int64_t mismatches = 0;
    for (int64_t k = 0; k < count; ++k)
    {
        const double x = Draw(run.Function, run.Range, random);
        const double expected = MpfrRounded(run.Function, x);
        const double actual = CrOf(run.Function, x);
        if (!SameDouble(expected, actual) && ++mismatches <= 10)
            ADD_FAILURE() << FunctionName(run.Function) << "(" << Hex(x) << ") = " << Hex(actual)
                          << ", correctly rounded " << Hex(expected);
    }
    EXPECT_EQ(mismatches, 0) << "of " << count << " arguments";
}

INSTANTIATE_TEST_SUITE_P(Runs, CrMathRandomTest, testing::ValuesIn(Runs()),
                         [](const testing::TestParamInfo<TRandomRun>& info)
                         { return RunName(info.param); });

} // namespace
} // namespace orlith::test
