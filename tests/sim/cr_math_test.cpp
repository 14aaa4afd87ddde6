// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The correctly rounded sine, cosine and arctangent against MPFR: special
// arguments, hard cases (arguments whose exact result lies very near the
// midpoint of two doubles), the slow path on its own, and CrSinCos. The long
// random runs are in cr_math_random_test.cpp.

#include "sim/cr_math.h"
#include "tests/sim/cr_math_hard_cases.h"
#include "tests/sim/cr_math_reference.h"
#include "tests/support/math_arguments.h"
#include "tests/support/test_scale.h"

#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace orlith::test
{
namespace
{

constexpr TMathFunction Sin = TMathFunction::Sin;
constexpr TMathFunction Cos = TMathFunction::Cos;
constexpr TMathFunction Atan = TMathFunction::Atan;
constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double HalfPiRounded = 0x1.921fb54442d18p+0;

std::string FunctionNameOf(const testing::TestParamInfo<TMathFunction>& info)
{
    return FunctionName(info.param);
}

// Checks `function` at every argument against MPFR; returns how many of them
// the fast path could not decide.
int64_t ExpectMatchesMpfr(TMathFunction function, const std::vector<double>& arguments)
{
    int64_t slow = 0;
    int failures = 0;
    for (double x : arguments)
    {
        const double expected = MpfrRounded(function, x);
        const double actual = CrOf(function, x);
        if (!SameDouble(expected, actual) && ++failures <= 10)
            ADD_FAILURE() << FunctionName(function) << "(" << Hex(x) << ") = " << Hex(actual)
                          << ", correctly rounded " << Hex(expected);
        slow += FastOf(function, x) ? 0 : 1;
    }
    EXPECT_EQ(failures, 0) << "of " << arguments.size() << " arguments";
    return slow;
}

// Zeros, subnormals, the edges of the special ranges of each function and of
// the reductions, the largest doubles and the infinities, each with its
// neighbours and with both signs, and a NaN.
std::vector<double> SpecialArguments()
{
    constexpr double Limits[] = {
        0.0,
        std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::min() - std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::min(),
        0x1p-27,              // sin, atan: x; cos: 1
        0x1p-26,              // sin: x
        0x1p-8,               // the tables' first halfway point
        0.5,                  // the slow path reduces from here on
        0x1.921fb54442d18p-1, // pi/4
        1.0,                  // atan: 1/x above
        HalfPiRounded,
        0x1.921fb54442d18p+1, // pi
        32.0,                 // Cody-Waite below, Payne-Hanek above
        0x1p53,               // atan: pi/2
        0x1.6c6cbc45dc8dep+5, // the double nearest to 29 pi/2, the nearest below 1000
        std::numeric_limits<double>::max(),
        Infinity,
    };
    std::vector<double> arguments;
    for (double limit : Limits)
        for (double x : {std::nextafter(limit, 0.0), limit, std::nextafter(limit, Infinity)})
        {
            arguments.push_back(x);
            arguments.push_back(-x);
        }
    arguments.push_back(std::numeric_limits<double>::quiet_NaN());
    return arguments;
}

class CrMathSpecialTest : public testing::TestWithParam<TMathFunction>
{
};

TEST_P(CrMathSpecialTest, SpecialArgumentsMatchMpfr)
{
    ExpectMatchesMpfr(GetParam(), SpecialArguments());
}

INSTANTIATE_TEST_SUITE_P(Functions, CrMathSpecialTest, testing::Values(Sin, Cos, Atan),
                         FunctionNameOf);

// The table points i/128 and the halfway points between them, where the
// evaluation switches from one point to the next, each with three neighbours
// on either side: directly, after a reduction by k pi/2 (sin, cos) and as
// reciprocals (atan).
std::vector<double> TableBoundaryArguments(TMathFunction function)
{
    std::vector<double> arguments;
    const auto addAround = [&arguments](double centre)
    {
        double below = centre;
        double above = centre;
        arguments.push_back(centre);
        for (int step = 0; step < 3; ++step)
        {
            below = std::nextafter(below, -Infinity);
            above = std::nextafter(above, Infinity);
            arguments.push_back(below);
            arguments.push_back(above);
        }
    };
    for (int half = 1; half <= 2 * 128; ++half)
    {
        const double point = half / 256.0;
        if (function == Atan)
        {
            addAround(point);
            addAround(1 / point);
        }
        else if (point < 0.8)
            for (int k = 0; k <= 24; k += 5)
                addAround(k * HalfPiRounded + point);
    }
    return arguments;
}

class CrMathTableBoundaryTest : public testing::TestWithParam<TMathFunction>
{
};

TEST_P(CrMathTableBoundaryTest, MatchesMpfr)
{
    ExpectMatchesMpfr(GetParam(), TableBoundaryArguments(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Functions, CrMathTableBoundaryTest, testing::Values(Sin, Cos, Atan),
                         FunctionNameOf);

TEST(CrMathTest, ZerosKeepTheirSign)
{
    EXPECT_EQ(std::bit_cast<uint64_t>(CrSin(0.0)), std::bit_cast<uint64_t>(0.0));
    EXPECT_EQ(std::bit_cast<uint64_t>(CrSin(-0.0)), std::bit_cast<uint64_t>(-0.0));
    EXPECT_EQ(std::bit_cast<uint64_t>(CrAtan(0.0)), std::bit_cast<uint64_t>(0.0));
    EXPECT_EQ(std::bit_cast<uint64_t>(CrAtan(-0.0)), std::bit_cast<uint64_t>(-0.0));
    EXPECT_EQ(CrCos(0.0), 1.0);
    EXPECT_EQ(CrCos(-0.0), 1.0);
}

TEST(CrMathTest, SubnormalsGiveThemselvesForSinAndAtan)
{
    std::mt19937_64 random(3);
    for (int k = 0; k < 1000; ++k)
    {
        const double x = std::bit_cast<double>(random() & 0x800fffffffffffffu);
        EXPECT_TRUE(SameDouble(CrSin(x), x)) << Hex(x);
        EXPECT_TRUE(SameDouble(CrAtan(x), x)) << Hex(x);
        EXPECT_EQ(CrCos(x), 1.0) << Hex(x);
    }
}

// Every platform gives the same bits: the quiet NaN with positive sign and
// zero payload, whatever NaN or infinity came in.
TEST(CrMathTest, NonFiniteArgumentsGiveTheOneQuietNan)
{
    const uint64_t quietNan = std::bit_cast<uint64_t>(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(quietNan, 0x7ff8000000000000u);
    const double nans[] = {
        std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::signaling_NaN(), std::bit_cast<double>(0xfff0000000000123u)};
    for (double x : nans)
    {
        EXPECT_EQ(std::bit_cast<uint64_t>(CrSin(x)), quietNan);
        EXPECT_EQ(std::bit_cast<uint64_t>(CrCos(x)), quietNan);
        EXPECT_EQ(std::bit_cast<uint64_t>(CrAtan(x)), quietNan);
        EXPECT_EQ(std::bit_cast<uint64_t>(CrSinCos(x).Sin), quietNan);
        EXPECT_EQ(std::bit_cast<uint64_t>(CrSinCos(x).Cos), quietNan);
    }
    for (double x : {Infinity, -Infinity})
    {
        EXPECT_EQ(std::bit_cast<uint64_t>(CrSin(x)), quietNan);
        EXPECT_EQ(std::bit_cast<uint64_t>(CrCos(x)), quietNan);
    }
    EXPECT_EQ(CrAtan(Infinity), HalfPiRounded);
    EXPECT_EQ(CrAtan(-Infinity), -HalfPiRounded);
}

// Hard cases made with MPFR at test time, where the function is flat: m runs
// over midpoints of two doubles near the flat point, x is the double nearest
// to the inverse function of m, and the function of x lies within a sliver
// of m. For atan, m just below pi/2 and x = RN(tan m) up to 2^52; for sin,
// x = RN(asin m) and RN(pi - asin m) for m just below 1 (x around pi/2); for
// cos, x = RN(acos m) (x from 2^-26.5) and RN(pi - acos m). The first count/2
// midpoints are the nearest to the flat point, the rest drawn from the next
// 2^40.
std::vector<double> FlatPointArguments(TMathFunction function, int64_t count)
{
    std::mt19937_64 random(11);
    TMpfr midpoint(300);
    TMpfr value(300);
    TMpfr pi(300);
    mpfr_const_pi(pi, MPFR_RNDN);
    std::vector<double> arguments;
    const auto add = [&arguments](double x)
    {
        arguments.push_back(x);
        arguments.push_back(-x);
    };
    for (int64_t j = 0; j < count; ++j)
    {
        const uint64_t index = j < count / 2 ? static_cast<uint64_t>(j) : random() >> 24;
        const double odd = 2.0 * static_cast<double>(index) + 1; // exact
        if (function == Atan)
        {
            mpfr_set_d(midpoint, HalfPiRounded, MPFR_RNDN);
            mpfr_sub_d(midpoint, midpoint, odd * 0x1p-53, MPFR_RNDN);
            mpfr_tan(value, midpoint, MPFR_RNDN);
            add(mpfr_get_d(value, MPFR_RNDN));
            continue;
        }
        mpfr_set_ui(midpoint, 1, MPFR_RNDN);
        mpfr_sub_d(midpoint, midpoint, odd * 0x1p-54, MPFR_RNDN);
        if (function == Sin)
            mpfr_asin(value, midpoint, MPFR_RNDN);
        else
            mpfr_acos(value, midpoint, MPFR_RNDN);
        add(mpfr_get_d(value, MPFR_RNDN));
        mpfr_sub(value, pi, value, MPFR_RNDN);
        add(mpfr_get_d(value, MPFR_RNDN));
    }
    return arguments;
}

// The doubles nearest to k pi/2 and their neighbours, where sin or cos is
// tiny and the reduction loses the most digits: k from 1 to 2^30, and the
// double nearest to a multiple of pi/2 of all (Muller's book, 2^-60.9 away).
std::vector<double> NearMultiplesOfHalfPi(int64_t count)
{
    std::mt19937_64 random(13);
    TMpfr multiple(400);
    std::vector<double> arguments = {0x1.6ac5b262ca1ffp+849, -0x1.6ac5b262ca1ffp+849};
    for (int64_t j = 0; j < count; ++j)
    {
        const uint64_t k = j < 64 ? static_cast<uint64_t>(j + 1) : (random() >> 34) + 1;
        mpfr_const_pi(multiple, MPFR_RNDN);
        mpfr_mul_ui(multiple, multiple, static_cast<unsigned long>(k), MPFR_RNDN);
        mpfr_div_2ui(multiple, multiple, 1, MPFR_RNDN);
        const double x = mpfr_get_d(multiple, MPFR_RNDN);
        for (double y : {std::nextafter(x, 0.0), x, std::nextafter(x, Infinity)})
        {
            arguments.push_back(y);
            arguments.push_back(-y);
        }
    }
    return arguments;
}

class CrMathHardCaseTest : public testing::TestWithParam<TMathFunction>
{
};

// Most of the table's cases are beyond the fast path: the slow path must have
// decided some.
TEST_P(CrMathHardCaseTest, TableCasesMatchMpfr)
{
    const std::vector<double> arguments = HardArguments(GetParam());
    ASSERT_FALSE(arguments.empty());
    const int64_t slow = ExpectMatchesMpfr(GetParam(), arguments);
    EXPECT_GT(slow, 0) << "no hard case reached the slow path";
}

TEST_P(CrMathHardCaseTest, FlatPointCasesMatchMpfr)
{
    const int64_t slow =
        ExpectMatchesMpfr(GetParam(), FlatPointArguments(GetParam(), ScaledCount(4000)));
    EXPECT_GT(slow, 0) << "no constructed case reached the slow path";
}

INSTANTIATE_TEST_SUITE_P(Functions, CrMathHardCaseTest, testing::Values(Sin, Cos, Atan),
                         FunctionNameOf);

class CrMathNearMultipleTest : public testing::TestWithParam<TMathFunction>
{
};

TEST_P(CrMathNearMultipleTest, MatchesMpfr)
{
    ExpectMatchesMpfr(GetParam(), NearMultiplesOfHalfPi(ScaledCount(20000)));
}

INSTANTIATE_TEST_SUITE_P(Functions, CrMathNearMultipleTest, testing::Values(Sin, Cos),
                         FunctionNameOf);

// The slow path on its own: the fast path decides nearly every random
// argument, so the slow one would otherwise only meet the hard cases.
// Arguments in its domain only (|x| >= 2^-27, and below 2^53 for atan).
class CrMathSlowPathTest : public testing::TestWithParam<TMathFunction>
{
};

TEST_P(CrMathSlowPathTest, MatchesMpfrOnRandomArguments)
{
    const TMathFunction function = GetParam();
    std::mt19937_64 random(17);
    const int64_t count = ScaledCount(20000);
    int failures = 0;
    for (int64_t k = 0; k < count; ++k)
    {
        const double engine = function == Atan ? EngineRatio(random) : EngineHeading(random);
        for (double x : {engine, ModerateDouble(random), AnyDouble(random)})
        {
            const double magnitude = std::fabs(x);
            if (!std::isfinite(x) || magnitude < 0x1p-27 ||
                (function == Atan && magnitude >= 0x1p53))
                continue;
            const double expected = MpfrRounded(function, x);
            const double actual = SlowOf(function, x);
            if (!SameDouble(expected, actual) && ++failures <= 10)
                ADD_FAILURE() << "slow " << FunctionName(function) << "(" << Hex(x)
                              << ") = " << Hex(actual) << ", correctly rounded " << Hex(expected);
        }
    }
    EXPECT_EQ(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(Functions, CrMathSlowPathTest, testing::Values(Sin, Cos, Atan),
                         FunctionNameOf);

// CrSinCos gives what CrSin and CrCos give, from random arguments to the hard
// cases of both, where either half may need the slow path.
TEST(CrMathTest, SinCosGivesSinAndCos)
{
    std::vector<double> arguments = HardArguments(Sin);
    for (TMathFunction function : {Cos, Atan})
        for (double x : HardArguments(function))
            arguments.push_back(x);
    std::mt19937_64 random(19);
    for (int64_t k = ScaledCount(300000); k > 0; --k)
    {
        arguments.push_back(EngineHeading(random));
        arguments.push_back(ModerateDouble(random));
        arguments.push_back(AnyDouble(random));
    }
    for (double x : arguments)
    {
        const TSinCos both = CrSinCos(x);
        ASSERT_TRUE(SameDouble(both.Sin, CrSin(x))) << Hex(x);
        ASSERT_TRUE(SameDouble(both.Cos, CrCos(x))) << Hex(x);
    }
}

} // namespace
} // namespace orlith::test
