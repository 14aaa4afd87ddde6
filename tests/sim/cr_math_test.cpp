// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The correctly rounded sine, cosine and arctangent against MPFR: special
// arguments, hard cases (arguments whose exact result lies very near the
// midpoint of two doubles), the slow path on its own, and CrSinCos. The long
// random runs are in cr_math_random_test.cpp.

#include "sim/cr_math.h"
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

struct THardCase
{
    TMathFunction Function;
    double X;
};

// Arguments whose exact result lies very near the midpoint of two doubles,
// most of them too near for the fast path's error bound. MPFR gives the
// expected results at test time.
const THardCase HardCases[] = {
    // From the published worst cases of Lefevre and Muller's search
    // (testlibm data): 44 to 55 bits after the rounding bit equal to it.
    {Sin, 0x1.3b727649b9393p+0},
    {Sin, 0x1.54b3504c6b4a3p-1},
    {Sin, 0x1.0102947e7003bp-3},
    {Sin, 0x1.043e268ba402ap+1},
    {Sin, 0x1.184a0aa58192p-24},
    {Sin, 0x1.039d88c480fccp-22},
    {Sin, 0x1.2daf8e028c6c9p+0},
    {Sin, 0x1.306705e372fb7p+1},
    {Sin, 0x1.23f40dccdef72p+0},
    {Sin, 0x1.0aedf4dd4ccf8p-2},
    {Sin, 0x1.1da5d5a23306dp+0},
    {Sin, 0x1.184a0aa58191fp-24},
    {Sin, 0x1.28fef55a2d3a4p-1},
    {Sin, 0x1.009ee184a02e7p-8},
    {Sin, 0x1.5d9b876341713p+1},
    {Sin, 0x1.273a233829bc6p+0},
    {Sin, 0x1.00874a5f9fc33p-13},
    {Sin, 0x1.6417b6cbed906p-1},
    {Sin, 0x1.1b44eae436cb3p-1},
    {Sin, 0x1.63ee34129c226p-1},
    {Sin, 0x1.156eb7ebe052ep-1},
    {Sin, 0x1.57006c1b011c8p+0},
    {Sin, 0x1.034c2318b3f2dp+0},
    {Sin, 0x1.06800e629d673p-23},
    {Cos, 0x1.6b8a6273d7c21p+0},
    {Cos, 0x1.3aca9ac4d718dp+0},
    {Cos, 0x1.2c2fc595456a7p-25},
    {Cos, 0x1.5369480174816p-23},
    {Cos, 0x1.44a6045114759p-2},
    {Cos, 0x1.2f9422c23c47fp-24},
    {Cos, 0x1.62140864c6b4bp-2},
    {Cos, 0x1.33c42213ee0cep-23},
    {Cos, 0x1.22b826533dc99p+0},
    {Cos, 0x1.299e011188579p-23},
    {Cos, 0x1.28c17b9337835p-24},
    {Cos, 0x1.30bed7646b2aep+0},
    {Cos, 0x1.08d8dd3b1d9adp-23},
    {Cos, 0x1.0f16c6f632009p+0},
    {Cos, 0x1.13463fa37014fp-24},
    {Cos, 0x1.4bc876ba7f6f2p-23},
    {Cos, 0x1.306bb705ae7c8p-23},
    {Cos, 0x1.40cc8b6d657c7p-23},
    {Cos, 0x1.00147eec5cfa5p+0},
    {Cos, 0x1.2b5524ae12792p-23},
    {Cos, 0x1.0f876ccdf6cd9p-25},
    {Cos, 0x1.1257c5187fd0cp-23},
    {Cos, 0x1.35c1fe2237f1cp+0},
    {Cos, 0x1.4c302d61cc84ep-2},
    {Atan, 0x1.02a3ad2ef6f4bp-24},
    {Atan, 0x1.0061c6a5a887fp-1},
    {Atan, 0x1.0270788163062p+32},
    {Atan, 0x1.01e1d333de0f9p+0},
    {Atan, 0x1.0010debd6372dp+15},
    {Atan, 0x1.00a8cd1e7388fp+23},
    {Atan, 0x1.02355f5dccedbp+0},
    {Atan, 0x1.000321dec01a8p-10},
    {Atan, 0x1.03a10ac883ef2p+34},
    {Atan, 0x1.0170623242316p+26},
    {Atan, 0x1.00376e5478868p+0},
    {Atan, 0x1.036012ff1b124p+29},
    {Atan, 0x1.002aa39031ec4p-22},
    {Atan, 0x1.002657c1a3eap+1},
    {Atan, 0x1.0124f5587c85bp+0},
    {Atan, 0x1.00b0231682966p+28},
    {Atan, 0x1.0046774e5a34fp+20},
    {Atan, 0x1.02e31c106942fp+0},
    {Atan, 0x1.0136abc19c1a3p+0},
    {Atan, 0x1.01c0a1152aec2p+28},
    {Atan, 0x1.02b0f61cdef74p+39},
    {Atan, 0x1.03cd8a262e15dp+0},
    {Atan, 0x1.02d1ac0b4acdap+0},
    {Atan, 0x1.015010c5a285ap+42},
    // The hardest of the flat-point construction below (FlatPointArguments),
    // 27 to 59 bits after the rounding bit equal to it.
    {Sin, 0x1.921fb1c31e6efp+0},
    {Sin, 0x1.921fb3c6efdf4p+0},
    {Sin, 0x1.921fb40e026e8p+0},
    {Sin, 0x1.921fb4cc87294p+0},
    {Sin, 0x1.921fb25b45bd4p+0},
    {Sin, 0x1.921fb1f46976ap+0},
    {Cos, 0x1.6a09e667f3bcdp-27},
    {Cos, 0x1.2c2fc595456a7p-25},
    {Cos, 0x1.fdfefefebe3dbp-24},
    {Cos, 0x1.726d41832a0cp-24},
    {Cos, 0x1.94c583ada5b53p-26},
    {Cos, 0x1.5369480174816p-23},
    {Atan, 0x1.ccda26ad0cd1cp+47},
    {Atan, 0x1.49ff16b9c1e3ep+52},
    {Atan, 0x1.7832b157bce0fp+47},
    {Atan, 0x1.f18063de29328p+34},
    {Atan, 0x1.46f7b61809a1cp+37},
    {Atan, 0x1.20538781986c3p+51},
    // The engine arguments nearest a midpoint among 10^7 random ones (2 10^6
    // for atan), 21 to 25 bits.
    {Sin, 0x1.776dd55421114p+0},
    {Sin, 0x1.483e3140c2505p+2},
    {Sin, 0x1.d989a2e0fe9e1p+1},
    {Sin, 0x1.84c0253b8c35bp+2},
    {Cos, 0x1.0822582981efep+1},
    {Cos, 0x1.62d51309bb9f5p+0},
    {Cos, 0x1.1b025d34b0f8bp+2},
    {Cos, 0x1.67bfc992854bp+1},
    {Atan, -0x1.644cdbea74c8p+0},
    {Atan, -0x1.30df605ca55d2p+5},
    {Atan, -0x1.3fba21378e5a9p+3},
    {Atan, 0x1.8a64c48e0d9c4p-3},
};

std::vector<double> HardArguments(TMathFunction function)
{
    std::vector<double> arguments;
    for (const THardCase& hard : HardCases)
        if (hard.Function == function)
        {
            arguments.push_back(hard.X);
            arguments.push_back(-hard.X);
        }
    return arguments;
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
