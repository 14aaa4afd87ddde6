// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// TSoftExtended against the x87 of this machine, bit for bit: every operation
// on 10^8 operands (scaled by ORLITH_TEST_SCALE) drawn from families that
// reach every path of the rounding, and the constants against the compiler's
// literals.

#include "sim/extended.h"
#include "sim/random.h"
#include "tests/support/test_scale.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <type_traits>

namespace orlith
{
namespace
{

constexpr int32_t Bias = 16383;
constexpr int32_t MaxExponent = 0x7fff;
constexpr uint64_t IntegerBit = uint64_t{1} << 63;

// The constants the code spells as ratios, with their bits in the format.
struct ConstantCase
{
    const char* name;
    int32_t numerator;
    int32_t denominator;
    uint16_t signExponent;
    uint64_t significand;
    long double literal;
};

class ExtendedConstantTest : public testing::TestWithParam<ConstantCase>
{
};

TEST_P(ExtendedConstantTest, RatioHasTheBitsOfTheDecimal)
{
    const ConstantCase& c = GetParam();
    const TSoftExtended soft = ExtendedRatioOf<TSoftExtended>(c.numerator, c.denominator);
    EXPECT_EQ(soft.SignExponent(), c.signExponent);
    EXPECT_EQ(soft.Significand(), c.significand);
}

INSTANTIATE_TEST_SUITE_P(
    Decimals, ExtendedConstantTest,
    testing::Values(ConstantCase{"Point8", 8, 10, 0x3ffe, 0xcccccccccccccccd, 0.8L},
                    ConstantCase{"OnePoint05", 105, 100, 0x3fff, 0x8666666666666666, 1.05L},
                    ConstantCase{"Point6", 6, 10, 0x3ffe, 0x999999999999999a, 0.6L},
                    ConstantCase{"OnePoint6", 16, 10, 0x3fff, 0xcccccccccccccccd, 1.6L},
                    ConstantCase{"TwoPoint1", 21, 10, 0x4000, 0x8666666666666666, 2.1L},
                    ConstantCase{"Point2", 2, 10, 0x3ffc, 0xcccccccccccccccd, 0.2L},
                    ConstantCase{"Ten", 10, 1, 0x4002, 0xa000000000000000, 10.0L},
                    ConstantCase{"Two", 2, 1, 0x4000, 0x8000000000000000, 2.0L},
                    ConstantCase{"One", 1, 1, 0x3fff, 0x8000000000000000, 1.0L}),
    [](const testing::TestParamInfo<ConstantCase>& info) { return info.param.name; });

// The constants are computed when the code is compiled.
static_assert(ExtendedRatioOf<TSoftExtended>(8, 10).Significand() == 0xcccccccccccccccd);
static_assert(sqrt(ExtendedRatioOf<TSoftExtended>(36, 100)) ==
              ExtendedRatioOf<TSoftExtended>(6, 10));

TEST(ExtendedPiTest, HasTheBitsOfPiRounded)
{
    // pi = 0xc90fdaa22168c234c4c6... * 2^-62: the bits after the 64th are
    // above one half, so the last kept bit goes up.
    EXPECT_EQ(SoftExtendedPi.SignExponent(), 0x4000);
    EXPECT_EQ(SoftExtendedPi.Significand(), 0xc90fdaa22168c235);
    EXPECT_EQ(static_cast<double>(SoftExtendedPi), std::numbers::pi);
}

#ifdef ORLITH_SOFT_EXTENDED
static_assert(std::is_same_v<Extended, TSoftExtended>,
              "ORLITH_SOFT_EXTENDED computes with the software type");
#endif

#ifdef ORLITH_X87_LONG_DOUBLE

// The x87 comparisons. `long double` is the x87's 80-bit format here: ten
// bytes, the significand first, then sign and exponent.

struct TBits
{
    uint16_t SignExponent;
    uint64_t Significand;
};

TBits BitsOf(long double value)
{
    TBits bits{};
    std::memcpy(&bits.Significand, &value, 8);
    std::memcpy(&bits.SignExponent, reinterpret_cast<const char*>(&value) + 8, 2);
    return bits;
}

TBits BitsOf(TSoftExtended value)
{
    return {value.SignExponent(), value.Significand()};
}

long double LongDoubleOf(TBits bits)
{
    long double value = 0;
    std::memcpy(&value, &bits.Significand, 8);
    std::memcpy(reinterpret_cast<char*>(&value) + 8, &bits.SignExponent, 2);
    return value;
}

TSoftExtended SoftOf(TBits bits)
{
    return TSoftExtended::FromBits(bits.SignExponent, bits.Significand);
}

TEST_P(ExtendedConstantTest, LiteralAndLongDoubleRatioHaveTheSameBits)
{
    const ConstantCase& c = GetParam();
    const TBits literal = BitsOf(c.literal);
    EXPECT_EQ(literal.SignExponent, c.signExponent);
    EXPECT_EQ(literal.Significand, c.significand);
    const TBits ratio = BitsOf(ExtendedRatioOf<long double>(c.numerator, c.denominator));
    EXPECT_EQ(ratio.SignExponent, c.signExponent);
    EXPECT_EQ(ratio.Significand, c.significand);
}

TEST(ExtendedPiTest, IsTheLongDoublePi)
{
    const TBits pi = BitsOf(std::numbers::pi_v<long double>);
    EXPECT_EQ(pi.SignExponent, SoftExtendedPi.SignExponent());
    EXPECT_EQ(pi.Significand, SoftExtendedPi.Significand());
    EXPECT_EQ(BitsOf(ExtendedPi).SignExponent, pi.SignExponent);
    EXPECT_EQ(BitsOf(ExtendedPi).Significand, pi.Significand);
}

// Every bit the same; any NaN matches any NaN.
bool Same(TSoftExtended soft, long double hard)
{
    if (std::isnan(hard) || soft.IsNaN())
        return std::isnan(hard) && soft.IsNaN();
    const TBits bits = BitsOf(hard);
    return soft.SignExponent() == bits.SignExponent && soft.Significand() == bits.Significand;
}

std::string Hex(TBits bits)
{
    std::ostringstream text;
    text << std::hex << bits.SignExponent << ':' << bits.Significand;
    return text.str();
}

std::string Hex(TSoftExtended value)
{
    return Hex(BitsOf(value));
}

std::string Hex(long double value)
{
    return Hex(BitsOf(value));
}

// The x87 control word: the comparisons hold for precision control at 64
// bits (bits 8-9 = 3) and rounding to nearest (bits 10-11 = 0), the default.
uint16_t ControlWord()
{
    uint16_t word = 0;
    __asm__("fnstcw %0" : "=m"(word));
    return word;
}

// 10^8 operands per operation, fewer under ORLITH_TEST_SCALE.
int64_t FullCount()
{
    return test::ScaledCount(100'000'000);
}

// Operands from families that together reach every path: random bits over
// the whole range, the values the simulation computes with, short
// significands (exact products and ties), denormals, the exponent extremes,
// zeros, infinities and NaN. Derived pairs make ties, cancellation and
// results beyond either end of the range.
class TOperandSource
{
  public:
    explicit TOperandSource(uint64_t seed) { Engine.Seed(seed, TRandom::ProgramStream); }

    uint64_t Bits() { return uint64_t{Engine.Next()} << 32 | Engine.Next(); }
    bool Coin() { return (Engine.Next() & 1) != 0; }
    int32_t Between(int32_t low, int32_t high) { return low + Engine.Random(high - low + 1); }

    // A valid encoding: the exponent kept within the field, the integer bit
    // set exactly when the exponent is not 0.
    static TBits Make(bool negative, int32_t exponent, uint64_t significand)
    {
        exponent = std::clamp(exponent, 0, MaxExponent);
        significand = exponent == 0 ? significand & ~IntegerBit : significand | IntegerBit;
        return {static_cast<uint16_t>((negative ? 0x8000 : 0) | exponent), significand};
    }

    // The top `count` bits random (the first set), the rest zero.
    uint64_t Short(int32_t count)
    {
        return ((Bits() | IntegerBit) >> (64 - count)) << (64 - count);
    }

    TBits Value()
    {
        switch (Between(0, 9))
        {
        case 0:
            return Make(Coin(), Between(0, MaxExponent), Bits());
        case 1:
            return Make(Coin(), Bias + Between(-70, 70), Bits());
        case 2:
        {
            // A double in -10..10, as the world's coordinates.
            const double unit = static_cast<double>(Bits() >> 11) * 0x1p-53;
            return BitsOf(static_cast<long double>(unit * 20 - 10));
        }
        case 3:
        {
            // A grid value as RandomCoordinate makes it.
            const double diameters[] = {0.005, 0.01, 0.02, 0.05};
            const double diameter = diameters[Between(0, 3)];
            const long double span = 10.0L - 2.0L * diameter;
            return BitsOf(Between(0, 10000) * span / 10000 + diameter);
        }
        case 4:
            return BitsOf(static_cast<long double>(Between(-1000, 1000)));
        case 5:
            return Make(Coin(), Bias + Between(-70, 70), Short(Between(1, 40)));
        case 6:
            return Make(Coin(), 0, Bits() >> Between(0, 63));
        case 7:
            return Make(Coin(),
                        Coin() ? Between(1, 80) : Between(MaxExponent - 81, MaxExponent - 1),
                        Bits());
        case 8:
            return Special();
        default:
        {
            const uint64_t significands[] = {IntegerBit, IntegerBit + 1, ~uint64_t{0},
                                             ~uint64_t{1}};
            return Make(Coin(), Bias + Between(-16000, 16000), significands[Between(0, 3)]);
        }
        }
    }

    // Zeros, infinities, quiet and signalling NaNs.
    TBits Special()
    {
        switch (Between(0, 3))
        {
        case 0:
            return Make(Coin(), 0, 0);
        case 1:
            return Make(Coin(), MaxExponent, 0);
        case 2:
            return Make(Coin(), MaxExponent, uint64_t{3} << 62 | Bits() >> 2);
        default:
            return Make(Coin(), MaxExponent, (Bits() >> 2) | 1);
        }
    }

    static int32_t ExponentOf(TBits bits) { return bits.SignExponent & MaxExponent; }

    struct TPair
    {
        TBits A;
        TBits B;
    };

    // For + and -: the second operand near the first's last place (ties),
    // close to it (cancellation), or far below it (only a sticky bit).
    TPair SumPair()
    {
        const TBits a = Value();
        const int32_t exponent = ExponentOf(a);
        switch (Between(0, 5))
        {
        case 0:
            return {a, Make(Coin(), exponent - Between(60, 70), Short(Between(1, 8)))};
        case 4:
            // Half the last place and a bit far below it, shifted out or not.
            return {a, Make(Coin(), exponent - Between(63, 66),
                            IntegerBit | uint64_t{1} << Between(0, 62))};
        case 1:
            return {a, Make(Coin(), exponent + Between(-1, 1),
                            a.Significand ^ (Bits() >> Between(1, 63)))};
        case 2:
            return {a, Make(Coin(), exponent - Between(60, 300), Bits())};
        default:
            return {a, Value()};
        }
    }

    // Nearly all ones, which rounds up to the next power of two when a few
    // bits are lost.
    uint64_t NearlyAllOnes() { return ~(Bits() >> Between(40, 63)); }

    // For *: short significands whose product just exceeds 64 bits (ties),
    // and products just below the normal range or just beyond it.
    TPair ProductPair()
    {
        switch (Between(0, 5))
        {
        case 4:
        {
            // At the top of the denormal range, rounding up to the smallest normal.
            const int32_t exponentA = Between(1, MaxExponent - 1);
            return {Make(Coin(), exponentA, NearlyAllOnes()),
                    Make(Coin(), Bias - exponentA + Between(-1, 1), IntegerBit)};
        }
        case 0:
        {
            const int32_t bitsA = Between(1, 64);
            const int32_t bitsB = std::clamp(Between(60, 68) - bitsA, 1, 64);
            return {Make(Coin(), Bias + Between(-70, 70), Short(bitsA)),
                    Make(Coin(), Bias + Between(-70, 70), Short(bitsB))};
        }
        case 1:
        {
            const int32_t exponentA = Between(1, Bias);
            return {Make(Coin(), exponentA, Coin() ? Bits() : Short(Between(1, 40))),
                    Make(Coin(), Bias - exponentA + Between(-70, 5),
                         Coin() ? Bits() : Short(Between(1, 40)))};
        }
        case 2:
        {
            const int32_t exponentA = Between(Bias, MaxExponent - 1);
            return {Make(Coin(), exponentA, Bits()),
                    Make(Coin(), MaxExponent - 1 + Bias - exponentA + Between(-3, 1), Bits())};
        }
        default:
            return {Value(), Value()};
        }
    }

    // For /: quotients just below the normal range (a short divisor gives
    // ties there) or just beyond it, and exact quotients.
    TPair QuotientPair()
    {
        switch (Between(0, 5))
        {
        case 4:
        {
            const int32_t exponentA = Between(1, Bias);
            return {Make(Coin(), exponentA, NearlyAllOnes()),
                    Make(Coin(), exponentA + Bias + Between(-2, 0), IntegerBit)};
        }
        case 0:
        {
            const int32_t exponentA = Between(1, Bias - 80);
            return {Make(Coin(), exponentA, Coin() ? Bits() : Short(Between(1, 40))),
                    Make(Coin(), exponentA + Bias - Between(-70, 5), Short(Between(1, 3)))};
        }
        case 1:
        {
            const int32_t exponentA = Between(Bias, MaxExponent - 1);
            return {Make(Coin(), exponentA, Bits()),
                    Make(Coin(), exponentA + Bias - (MaxExponent - 1) + Between(-1, 3), Bits())};
        }
        case 2:
        {
            const long double divisor =
                LongDoubleOf(Make(Coin(), Bias + Between(-70, 70), Short(Between(1, 32))));
            const long double quotient =
                LongDoubleOf(Make(Coin(), Bias + Between(-70, 70), Short(Between(1, 32))));
            return {BitsOf(divisor * quotient), BitsOf(divisor)};
        }
        default:
            return {Value(), Value()};
        }
    }

    // For sqrt: mostly non-negative values, exact squares and their
    // neighbours, and denormals.
    TBits RootOperand()
    {
        switch (Between(0, 4))
        {
        case 0:
        {
            const long double root =
                LongDoubleOf(Make(false, Bias + Between(-8000, 8000), Short(Between(1, 32))));
            TBits square = BitsOf(root * root);
            square.Significand += static_cast<uint64_t>(Between(-1, 1));
            return Make(false, ExponentOf(square), square.Significand);
        }
        case 1:
            return Make(false, 0, Bits() >> Between(0, 63));
        default:
        {
            const TBits value = Value();
            return Between(0, 3) == 0 ? value : Make(false, ExponentOf(value), value.Significand);
        }
        }
    }

    // For the conversion to double: ties at its 53rd bit, values around its
    // subnormal range and beyond its largest value.
    TBits DoubleOperand()
    {
        const uint64_t tie = (Bits() & ~uint64_t{0x7ff}) | 0x400 | (Coin() ? 0 : Bits() & 0x3ff);
        switch (Between(0, 4))
        {
        case 0:
            return Make(Coin(), Bias + Between(-1022 - 70, 1023), tie);
        case 1:
            return Make(Coin(), Bias - 1022 - Between(-2, 70), Coin() ? Bits() : tie);
        case 2:
            return Make(Coin(), Bias + 1023 + Between(-1, 1), ~(Bits() >> Between(0, 63)));
        default:
            return Value();
        }
    }

    // For the truncation to int64: sizes up to and beyond 2^63, integers and
    // halves among them.
    TBits IntegerOperand()
    {
        switch (Between(0, 3))
        {
        case 0:
            return Make(Coin(), Bias + Between(-2, 65), Bits());
        case 1:
            return Make(Coin(), Bias + Between(0, 63), Short(Between(1, 64)));
        default:
            return Value();
        }
    }

  private:
    TRandom Engine;
};

// Counts the mismatches and reports the first few.
class TMismatches
{
  public:
    template <class Describe> void Add(Describe describe)
    {
        if (++Count <= 10)
            ADD_FAILURE() << describe();
    }
    ~TMismatches() { EXPECT_EQ(Count, 0); }

  private:
    int64_t Count = 0;
};

class SoftExtendedTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_EQ(ControlWord() & 0xf00, 0x300)
            << "the x87 must compute with 64-bit precision and round to nearest";
    }
};

struct BinaryCase
{
    const char* name;
    uint64_t seed;
    TOperandSource::TPair (TOperandSource::*pair)();
    TSoftExtended (*soft)(TSoftExtended, TSoftExtended);
    long double (*hard)(long double, long double);
};

class BinaryOperationTest : public SoftExtendedTest, public testing::WithParamInterface<BinaryCase>
{
};

TEST_P(BinaryOperationTest, EveryResultHasTheX87Bits)
{
    const BinaryCase& c = GetParam();
    TOperandSource source(c.seed);
    TMismatches mismatches;
    for (int64_t i = FullCount(); i > 0; --i)
    {
        const TOperandSource::TPair pair = (source.*c.pair)();
        const TSoftExtended soft = c.soft(SoftOf(pair.A), SoftOf(pair.B));
        const long double hard = c.hard(LongDoubleOf(pair.A), LongDoubleOf(pair.B));
        if (!Same(soft, hard))
            mismatches.Add(
                [&]
                {
                    return Hex(pair.A) + " " + c.name + " " + Hex(pair.B) + ": " + Hex(soft) +
                           ", the x87 " + Hex(hard);
                });
    }
}

INSTANTIATE_TEST_SUITE_P(
    Operations, BinaryOperationTest,
    testing::Values(BinaryCase{"Add", 1, &TOperandSource::SumPair,
                               [](TSoftExtended a, TSoftExtended b) { return a + b; },
                               [](long double a, long double b) { return a + b; }},
                    BinaryCase{"Subtract", 2, &TOperandSource::SumPair,
                               [](TSoftExtended a, TSoftExtended b) { return a - b; },
                               [](long double a, long double b) { return a - b; }},
                    BinaryCase{"Multiply", 3, &TOperandSource::ProductPair,
                               [](TSoftExtended a, TSoftExtended b) { return a * b; },
                               [](long double a, long double b) { return a * b; }},
                    BinaryCase{"Divide", 4, &TOperandSource::QuotientPair,
                               [](TSoftExtended a, TSoftExtended b) { return a / b; },
                               [](long double a, long double b) { return a / b; }}),
    [](const testing::TestParamInfo<BinaryCase>& info) { return info.param.name; });

TEST_F(SoftExtendedTest, SquareRootHasTheX87Bits)
{
    TOperandSource source(5);
    TMismatches mismatches;
    for (int64_t i = FullCount(); i > 0; --i)
    {
        const TBits operand = source.RootOperand();
        const TSoftExtended soft = sqrt(SoftOf(operand));
        const long double hard = std::sqrt(LongDoubleOf(operand));
        if (!Same(soft, hard))
            mismatches.Add(
                [&]
                { return "sqrt " + Hex(operand) + ": " + Hex(soft) + ", the x87 " + Hex(hard); });
    }
}

TEST_F(SoftExtendedTest, ConversionToDoubleRoundsAsTheX87Stores)
{
    TOperandSource source(6);
    TMismatches mismatches;
    for (int64_t i = FullCount(); i > 0; --i)
    {
        const TBits operand = source.DoubleOperand();
        const double soft = static_cast<double>(SoftOf(operand));
        const double hard = static_cast<double>(LongDoubleOf(operand));
        const bool same = std::isnan(soft)
                              ? std::isnan(hard)
                              : std::bit_cast<uint64_t>(soft) == std::bit_cast<uint64_t>(hard);
        if (!same)
            mismatches.Add(
                [&]
                {
                    return "double " + Hex(operand) + ": " + std::to_string(soft) + ", the x87 " +
                           std::to_string(hard);
                });
    }
}

TEST_F(SoftExtendedTest, TruncationToInt64MatchesTheX87)
{
    TOperandSource source(7);
    TMismatches mismatches;
    for (int64_t i = FullCount(); i > 0; --i)
    {
        const TBits operand = source.IntegerOperand();
        const long double value = LongDoubleOf(operand);
        // Beyond the range the conversion is undefined in C++; both types give
        // the x87's integer indefinite there.
        const bool inRange = value >= -0x1p63L && value < 0x1p63L;
        const int64_t expected =
            inRange ? static_cast<int64_t>(value) : std::numeric_limits<int64_t>::min();
        const int64_t soft = TruncToInt64(SoftOf(operand));
        const int64_t throughDouble = TruncToInt64(value);
        if (soft != expected || throughDouble != expected)
            mismatches.Add(
                [&]
                {
                    return "int64 " + Hex(operand) + ": " + std::to_string(soft) + " and " +
                           std::to_string(throughDouble) + ", the x87 " + std::to_string(expected);
                });
    }
}

TEST_F(SoftExtendedTest, ConversionsFromIntegersAndDoublesAreExact)
{
    TOperandSource source(8);
    TMismatches mismatches;
    for (int64_t i = FullCount(); i > 0; --i)
    {
        // Sizes of every bit length, either sign (in unsigned arithmetic, which
        // wraps to the intended int64).
        const uint64_t size = source.Bits() >> source.Between(0, 63);
        const auto integer = static_cast<int64_t>(source.Coin() ? size : 0 - size);
        const auto small = static_cast<int32_t>(integer);
        const double real = std::bit_cast<double>(source.Bits());
        if (!Same(TSoftExtended(integer), static_cast<long double>(integer)) ||
            !Same(TSoftExtended(small), static_cast<long double>(small)) ||
            !Same(TSoftExtended(real), static_cast<long double>(real)))
            mismatches.Add(
                [&] { return "from " + std::to_string(integer) + " or " + std::to_string(real); });
    }
    EXPECT_TRUE(Same(TSoftExtended(std::numeric_limits<int64_t>::min()),
                     static_cast<long double>(std::numeric_limits<int64_t>::min())));
}

TEST_F(SoftExtendedTest, ComparisonsAndNegationMatchTheX87)
{
    TOperandSource source(9);
    TMismatches mismatches;
    for (int64_t i = FullCount(); i > 0; --i)
    {
        TOperandSource::TPair pair = source.SumPair();
        // Equal operands, and the two zeros, as often as the others.
        if (source.Coin())
            pair.B = source.Coin() ? pair.A
                                   : TBits{static_cast<uint16_t>(pair.A.SignExponent ^ 0x8000),
                                           pair.A.Significand};
        if (source.Between(0, 7) == 0)
            pair = {TOperandSource::Make(source.Coin(), 0, 0),
                    TOperandSource::Make(source.Coin(), 0, 0)};
        const TSoftExtended a = SoftOf(pair.A);
        const TSoftExtended b = SoftOf(pair.B);
        const long double x = LongDoubleOf(pair.A);
        const long double y = LongDoubleOf(pair.B);
        const bool same = (a < b) == (x < y) && (a <= b) == (x <= y) && (a > b) == (x > y) &&
                          (a >= b) == (x >= y) && (a == b) == (x == y) && (a != b) == (x != y) &&
                          Same(-a, -x);
        if (!same)
            mismatches.Add([&] { return "compare " + Hex(pair.A) + " with " + Hex(pair.B); });
    }
}

#else

TEST(SoftExtendedTest, ComparedWithTheX87)
{
    GTEST_SKIP() << "long double is not the x87 80-bit format on this machine, so there is no "
                    "hardware to compare the software type with";
}

#endif

} // namespace
} // namespace orlith
