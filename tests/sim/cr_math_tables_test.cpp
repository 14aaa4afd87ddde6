// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The constants and the argument reduction of the correctly rounded
// functions, checked against MPFR.

#include "sim/cr_math_tables.h"
#include "sim/quarter_turns.h"
#include "tests/sim/cr_math_reference.h"
#include "tests/support/math_arguments.h"
#include "tests/support/test_scale.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace orlith::test
{
namespace
{

using crmath::TDoubleDouble;

// What a double-double constant must hold: the value rounded to the nearest
// double, and the rest rounded to the nearest double.
TDoubleDouble NearestDoubleDouble(mpfr_ptr value)
{
    // The rest gets the precision of value itself, so the subtraction below loses no bits.
    TMpfr rest(mpfr_get_prec(value));
    const double hi = mpfr_get_d(value, MPFR_RNDN);
    mpfr_sub_d(rest, value, hi, MPFR_RNDN); // exact: hi is value's leading part
    return {hi, mpfr_get_d(rest, MPFR_RNDN)};
}

// Compares bits, not values: for sin(0) both halves must be +0, and -0 would fail.
void ExpectSame(TDoubleDouble expected, TDoubleDouble actual, const std::string& what)
{
    EXPECT_TRUE(SameDouble(expected.Hi, actual.Hi))
        << what << ": Hi " << Hex(actual.Hi) << ", expected " << Hex(expected.Hi);
    EXPECT_TRUE(SameDouble(expected.Lo, actual.Lo))
        << what << ": Lo " << Hex(actual.Lo) << ", expected " << Hex(expected.Lo);
}

// Far more than the two 53-bit halves need, so the error of the MPFR value stays well below the
// last bit of Lo.
constexpr mpfr_prec_t TablePrecision = 400;

TEST(CrMathTablesTest, TwoOverPiWordsAreTheBinaryDigitsOfTwoOverPi)
{
    TMpfr rest(2000);
    mpfr_const_pi(rest, MPFR_RNDN);
    mpfr_ui_div(rest, 2, rest, MPFR_RNDN);
    TMpfr word(64);
    // 2/pi is about 0.64, so the word before the binary point is 0.
    EXPECT_EQ(crmath::TwoOverPiWords[0], 0u);
    for (int k = 1; k < crmath::TwoOverPiWordCount; ++k)
    {
        // Each pass moves the next 64 bits above the binary point, takes them off with floor and
        // keeps the fraction for the next pass. The order matters, since word k is right only
        // after the k - 1 words before it are removed.
        mpfr_mul_2ui(rest, rest, 64, MPFR_RNDN);
        mpfr_floor(word, rest);
        mpfr_sub(rest, rest, word, MPFR_RNDN);
        EXPECT_EQ(crmath::TwoOverPiWords[k], mpfr_get_uj(word, MPFR_RNDN)) << "word " << k;
    }
}

TEST(CrMathTablesTest, HalfPiIsTheNearestDoubleDouble)
{
    TMpfr halfPi(TablePrecision);
    mpfr_const_pi(halfPi, MPFR_RNDN);
    // Halving only changes the exponent, so it adds no rounding error.
    mpfr_div_2ui(halfPi, halfPi, 1, MPFR_RNDN);
    ExpectSame(NearestDoubleDouble(halfPi), crmath::HalfPi, "pi/2");
}

TEST(CrMathTablesTest, SinCosTableHoldsSinAndCosOfEachPoint)
{
    TMpfr point(53);
    TMpfr value(TablePrecision);
    for (int i = 0; i < crmath::SinCosTableSize; ++i)
    {
        // i/128 is exact in a double, so MPFR evaluates the very point the table entry stands for.
        mpfr_set_d(point, i * crmath::SinCosTableStep, MPFR_RNDN);
        mpfr_sin(value, point, MPFR_RNDN);
        ExpectSame(NearestDoubleDouble(value), crmath::SinCosTable[i].Sin,
                   "sin(" + std::to_string(i) + "/128)");
        mpfr_cos(value, point, MPFR_RNDN);
        ExpectSame(NearestDoubleDouble(value), crmath::SinCosTable[i].Cos,
                   "cos(" + std::to_string(i) + "/128)");
    }
    // The last point must reach pi/4 rounded to the nearest 1/128.
    EXPECT_GE((crmath::SinCosTableSize - 0.5) * crmath::SinCosTableStep, std::atan(1.0));
}

TEST(CrMathTablesTest, AtanTableHoldsAtanOfEachPoint)
{
    TMpfr point(53);
    TMpfr value(TablePrecision);
    for (int i = 0; i < crmath::AtanTableSize; ++i)
    {
        mpfr_set_d(point, i * crmath::AtanTableStep, MPFR_RNDN);
        mpfr_atan(value, point, MPFR_RNDN);
        ExpectSame(NearestDoubleDouble(value), crmath::AtanTable[i],
                   "atan(" + std::to_string(i) + "/128)");
    }
    // The last entry must sit exactly at 1, which a step of 1/128 reaches with 129 entries.
    EXPECT_EQ((crmath::AtanTableSize - 1) * crmath::AtanTableStep, 1.0);
}

// The Cody-Waite reduction's relative error bound rests on this: no double
// below 32 lies nearer than 2^-53.9 to a multiple k pi/2 (k <= 20), the
// nearest being the double nearest to pi/2.
TEST(CrMathReductionTest, NoDoubleBelowThirtyTwoComesNearAMultipleOfHalfPi)
{
    TMpfr multiple(TablePrecision);
    TMpfr distance(TablePrecision);
    // 20 pi/2 is about 31.4 and 21 pi/2 is about 33, so 20 multiples cover everything below 32.
    for (unsigned k = 1; k <= 20; ++k)
    {
        mpfr_const_pi(multiple, MPFR_RNDN);
        mpfr_mul_ui(multiple, multiple, k, MPFR_RNDN);
        mpfr_div_2ui(multiple, multiple, 1, MPFR_RNDN);
        // Only the double nearest to the multiple needs checking, as the others lie farther off.
        // For k = 1 the distance is about 6.12e-17, or 2^-53.86, just above the limit.
        mpfr_sub_d(distance, multiple, mpfr_get_d(multiple, MPFR_RNDN), MPFR_RNDN);
        mpfr_abs(distance, distance, MPFR_RNDN);
        EXPECT_GT(mpfr_get_d(distance, MPFR_RNDN), std::exp2(-53.9)) << "k = " << k;
    }
}

// ReduceQuarterTurns against x 2/pi computed by MPFR with enough digits for
// the largest double.
template <int Words> void ExpectReduction(double x)
{
    // The product with the largest double has up to 1024 bits before the binary point, which
    // leaves over 700 for the fraction; six words need 384.
    TMpfr turns(1800);
    mpfr_const_pi(turns, MPFR_RNDN);
    mpfr_ui_div(turns, 2, turns, MPFR_RNDN);
    // The sign of x is dropped, so the quadrant and the Negative flag describe |x|.
    mpfr_mul_d(turns, turns, std::fabs(x), MPFR_RNDN);
    mpfr_fmod_ui(turns, turns, 4, MPFR_RNDN); // [0, 4)
    TMpfr whole(8);
    mpfr_rint(whole, turns, MPFR_RNDN); // the nearest quadrant
    // Rounding can give 4, which is quadrant 0 again: 3.7 turns become quadrant 0 with f = -0.3.
    const auto quadrant = static_cast<uint32_t>(mpfr_get_ui(whole, MPFR_RNDN)) & 3;
    mpfr_sub(turns, turns, whole, MPFR_RNDN); // f in [-1/2, 1/2]
    const bool negative = mpfr_sgn(static_cast<mpfr_ptr>(turns)) < 0;

    const crmath::TQuarterTurns<Words> reduced = crmath::ReduceQuarterTurns<Words>(x);
    TMpfr magnitude(64 * Words);
    TMpfr word(64);
    mpfr_set_ui(magnitude, 0, MPFR_RNDN);
    // Builds the fraction from the last word up. Magnitude[0] is added last and divided once, so
    // it is the most significant word, with weight 2^-64.
    for (int k = Words - 1; k >= 0; --k)
    {
        mpfr_set_uj(word, reduced.Magnitude[k], MPFR_RNDN);
        mpfr_add(magnitude, magnitude, word, MPFR_RNDN);
        mpfr_div_2ui(magnitude, magnitude, 64, MPFR_RNDN);
    }
    mpfr_abs(turns, turns, MPFR_RNDN);
    mpfr_sub(turns, turns, magnitude, MPFR_RNDN);
    mpfr_abs(turns, turns, MPFR_RNDN);
    // Scales the error so that 1.0 stands for two units in the last bit of the magnitude, for
    // example 2^-191 with three words.
    mpfr_mul_2si(turns, turns, 64 * Words - 1, MPFR_RNDN);

    EXPECT_EQ(reduced.Quadrant, quadrant) << Hex(x);
    EXPECT_EQ(reduced.Negative, negative) << Hex(x);
    EXPECT_LT(mpfr_get_d(turns, MPFR_RNDN), 1.0)
        << Hex(x) << ": magnitude off by more than 2^" << 1 - 64 * Words;
}

TEST(CrMathReductionTest, QuarterTurnsMatchMpfr)
{
    // The fixed seed gives the same arguments on each run, so a failure can be repeated.
    std::mt19937_64 random(5);
    const int64_t count = ScaledCount(20000);
    for (int64_t k = 0; k < count; ++k)
    {
        const double candidates[] = {EngineHeading(random), ModerateDouble(random),
                                     AnyDouble(random)};
        for (double x : candidates)
        {
            // AnyDouble can draw NaN and infinities, which have no quadrant.
            if (!std::isfinite(x) || std::fabs(x) < 0.5)
                continue;
            ExpectReduction<3>(x);
            ExpectReduction<6>(x);
        }
        // Stops after the first round with a failure, so one fault does not flood the log.
        if (HasFailure())
            return;
    }
}

} // namespace
} // namespace orlith::test
