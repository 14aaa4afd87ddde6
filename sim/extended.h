// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Extended precision with the same bits on every machine.
//
// The scene setup, the body layout and keep-out, the pixel projection and the
// sprite placement compute in the x87's 80-bit extended format: the last bit of
// the doubles they store, and so which grid point lies inside a body or which
// column a point is drawn in, depends on it. `long double` is that format only
// on x86; on aarch64 and WebAssembly it is a 128-bit quad, with MSVC a plain
// double. TSoftExtended does the x87's arithmetic with integers, so that every
// machine computes the same bits, and Extended is the type the code computes
// in: long double where it is the x87 format (the hardware is faster), and
// TSoftExtended everywhere else or when ORLITH_SOFT_EXTENDED is defined.
//
// Code in Extended keeps the order of its operations as written and converts
// an int or double operand to Extended first, as C++ does for long double, so
// both types give the same bits. Constants are spelled so that both types
// yield the bits of the compiler's literal: ExtendedRatio(8, 10) is 0.8L.

#include <bit>
#include <cfloat>
#include <compare>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>

namespace orlith
{

__extension__ typedef unsigned __int128 TUint128;

// A value of the x87 double-extended format: sign, 15-bit biased exponent and
// a 64-bit significand with an explicit integer bit; signed zeros, denormals,
// normals, infinities and NaN. Every operation gives the bits the x87 gives
// with its precision control at 64 bits and rounding to nearest even: the
// exact result rounded once, denormal below the normal range, infinite beyond
// it. An invalid operation (inf - inf, 0 * inf, 0 / 0, sqrt of a negative)
// gives the x87's indefinite NaN; a NaN operand comes back quiet (the first
// when both are: the x87 would take the one with the larger significand, and
// nothing here reads a NaN's payload).
class TSoftExtended
{
  public:
    // +0.
    constexpr TSoftExtended() = default;

    // Exact conversions, as an int or double operand of long double
    // arithmetic is converted (a double NaN comes in quiet).
    constexpr TSoftExtended(int32_t value) : TSoftExtended(int64_t{value}) {}

    constexpr TSoftExtended(int64_t value)
    {
        if (value == 0)
            return;
        const bool negative = value < 0;
        // The size in unsigned arithmetic, so that the lowest int64 has one.
        const uint64_t size =
            negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        const int shift = std::countl_zero(size);
        *this = FromFields(negative, Bias + 63 - shift, size << shift);
    }

    constexpr TSoftExtended(double value)
    {
        const auto bits = std::bit_cast<uint64_t>(value);
        const bool negative = (bits >> 63) != 0;
        const auto exponent = static_cast<int32_t>((bits >> 52) & 0x7ff);
        const uint64_t fraction = bits & DoubleFraction;
        if (exponent == 0x7ff)
            *this = FromFields(negative, MaxExponent,
                               fraction == 0 ? IntegerBit : QuietNaNBits | fraction << 11);
        else if (exponent != 0)
            *this = FromFields(negative, exponent - 1023 + Bias, (DoubleHidden | fraction) << 11);
        else if (fraction != 0)
        {
            // A double subnormal, fraction * 2^-1074, is a normal value here.
            const int shift = std::countl_zero(fraction);
            *this = FromFields(negative, Bias - 1011 - shift, fraction << shift);
        }
        else
            *this = Zero(negative);
    }

    // The value with these fields as the x87 stores them: bit 15 of
    // signExponent the sign, bits 0..14 the biased exponent. The integer bit
    // (bit 63 of the significand) is set exactly when the exponent field is
    // not 0; the x87 refuses other encodings as operands and never makes them.
    static constexpr TSoftExtended FromBits(uint16_t signExponent, uint64_t significand)
    {
        TSoftExtended value;
        value.SignExp = signExponent;
        value.Sig = significand;
        return value;
    }
    constexpr uint16_t SignExponent() const { return SignExp; }
    constexpr uint64_t Significand() const { return Sig; }

    constexpr bool IsNaN() const { return Exponent() == MaxExponent && (Sig << 1) != 0; }

    // Rounded to nearest even as the x87 stores a double: double subnormals
    // below the normal range, infinity beyond it.
    explicit constexpr operator double() const
    {
        const uint64_t sign = Negative() ? uint64_t{1} << 63 : 0;
        if (IsNaN())
            return std::bit_cast<double>(sign | DoubleInfinity | DoubleQuiet |
                                         ((Sig >> 11) & DoubleFraction));
        if (IsInfinity())
            return std::bit_cast<double>(sign | DoubleInfinity);
        if (IsZero())
            return std::bit_cast<double>(sign);
        const TUnpacked x = Normalised();
        // The biased double exponent of Significand * 2^Exponent.
        const int32_t biased = x.Exponent + 63 + 1023;
        if (biased >= 0x7ff)
            return std::bit_cast<double>(sign | DoubleInfinity);
        // A double keeps 53 bits, fewer below its normal range; a value less
        // than half the smallest subnormal rounds to zero.
        const int32_t drop = biased >= 1 ? 11 : 12 - biased;
        if (drop > 64)
            return std::bit_cast<double>(sign);
        const TUint128 split = (TUint128{x.Significand} << 64) >> drop;
        uint64_t kept = static_cast<uint64_t>(split >> 64);
        if (RoundsUp(kept, static_cast<uint64_t>(split)))
            ++kept;
        // The kept bits include the hidden one, so a carry out of them raises
        // the exponent: the largest double rounded up becomes infinity, and a
        // subnormal rounded up the smallest normal.
        const uint64_t bits = biased >= 1 ? (static_cast<uint64_t>(biased - 1) << 52) + kept : kept;
        return std::bit_cast<double>(sign | bits);
    }

    // Truncation toward zero. A NaN, and a value beyond the int64 range, gives
    // the x87's integer indefinite, the lowest int64.
    friend constexpr int64_t TruncToInt64(TSoftExtended value)
    {
        const int32_t exponent = value.Exponent();
        if (exponent < Bias)
            return 0;
        if (exponent >= Bias + 63)
            return std::numeric_limits<int64_t>::min();
        const uint64_t size = value.Sig >> (Bias + 63 - exponent);
        return value.Negative() ? -static_cast<int64_t>(size) : static_cast<int64_t>(size);
    }

    friend constexpr TSoftExtended operator-(TSoftExtended value)
    {
        value.SignExp ^= SignBit;
        return value;
    }

    friend constexpr TSoftExtended operator+(TSoftExtended a, TSoftExtended b) { return Add(a, b); }

    // a + (-b) in every case, signed zeros included.
    friend constexpr TSoftExtended operator-(TSoftExtended a, TSoftExtended b)
    {
        return Add(a, -b);
    }

    friend constexpr TSoftExtended operator*(TSoftExtended a, TSoftExtended b)
    {
        const bool negative = a.Negative() != b.Negative();
        if (a.IsNaN() || b.IsNaN())
            return QuietNaN(a, b);
        if (a.IsInfinity() || b.IsInfinity())
            return a.IsZero() || b.IsZero() ? Indefinite() : Infinity(negative);
        if (a.IsZero() || b.IsZero())
            return Zero(negative);
        const TUnpacked x = a.Unpack();
        const TUnpacked y = b.Unpack();
        return Round(negative, x.Exponent + y.Exponent, TUint128{x.Significand} * y.Significand);
    }

    friend constexpr TSoftExtended operator/(TSoftExtended a, TSoftExtended b)
    {
        const bool negative = a.Negative() != b.Negative();
        if (a.IsNaN() || b.IsNaN())
            return QuietNaN(a, b);
        if (a.IsInfinity())
            return b.IsInfinity() ? Indefinite() : Infinity(negative);
        if (b.IsInfinity())
            return Zero(negative);
        if (b.IsZero())
            return a.IsZero() ? Indefinite() : Infinity(negative);
        if (a.IsZero())
            return Zero(negative);
        // Both significands with their top bit set, so the quotient of the
        // dividend shifted by 64 has 64 or 65 bits; the remainder adds two
        // bits that say where the rest lies against one half.
        const TUnpacked x = a.Normalised();
        const TUnpacked y = b.Normalised();
        const TUint128 dividend = TUint128{x.Significand} << 64;
        const TUint128 quotient = dividend / y.Significand;
        // The remainder is below the divisor, so 64 bits of the products hold it.
        const uint64_t remainder = 0 - static_cast<uint64_t>(quotient) * y.Significand;
        return Round(negative, x.Exponent - y.Exponent - 64 - 2,
                     quotient << 2 | Tail(remainder, y.Significand - remainder));
    }

    // The square root, found by ADL as std::sqrt is for long double.
    friend constexpr TSoftExtended sqrt(TSoftExtended value)
    {
        if (value.IsNaN())
            return QuietNaN(value, value);
        if (value.IsZero())
            return value;
        if (value.Negative())
            return Indefinite();
        if (value.IsInfinity())
            return value;
        // value = m * 2^exponent with an even exponent and m in [2^126, 2^128),
        // so that the root of m has 64 bits.
        const TUnpacked x = value.Normalised();
        TUint128 m = TUint128{x.Significand} << 64;
        int32_t exponent = x.Exponent - 64;
        if ((exponent & 1) != 0)
        {
            m >>= 1;
            ++exponent;
        }
        const auto [root, remainder] = IntegerSqrt(m);
        // The root is never exactly halfway between two integers: it lies
        // above root + 1/2 exactly when m > root^2 + root.
        const unsigned tail = remainder == 0 ? 0 : remainder > root ? 3 : 1;
        return Round(false, exponent / 2 - 2, root << 2 | tail);
    }

    // IEEE order: -0 equals +0, and a NaN is unordered with everything.
    friend constexpr std::partial_ordering operator<=>(TSoftExtended a, TSoftExtended b)
    {
        if (a.IsNaN() || b.IsNaN())
            return std::partial_ordering::unordered;
        if (a.IsZero() && b.IsZero())
            return std::partial_ordering::equivalent;
        if (a.Negative() != b.Negative())
            return a.Negative() ? std::partial_ordering::less : std::partial_ordering::greater;
        // Exponent field, then significand: the order of the sizes.
        const TUint128 sizeA = static_cast<TUint128>(a.Exponent()) << 64 | a.Sig;
        const TUint128 sizeB = static_cast<TUint128>(b.Exponent()) << 64 | b.Sig;
        return a.Negative() ? sizeB <=> sizeA : sizeA <=> sizeB;
    }

    friend constexpr bool operator==(TSoftExtended a, TSoftExtended b) { return (a <=> b) == 0; }

  private:
    static constexpr int32_t Bias = 16383;
    static constexpr int32_t MaxExponent = 0x7fff;
    static constexpr uint16_t SignBit = 0x8000;
    static constexpr uint64_t IntegerBit = uint64_t{1} << 63;
    static constexpr uint64_t QuietNaNBits = uint64_t{3} << 62;
    static constexpr uint64_t DoubleFraction = (uint64_t{1} << 52) - 1;
    static constexpr uint64_t DoubleHidden = uint64_t{1} << 52;
    static constexpr uint64_t DoubleInfinity = uint64_t{0x7ff} << 52;
    static constexpr uint64_t DoubleQuiet = uint64_t{1} << 51;

    // A finite non-zero value as Significand * 2^Exponent.
    struct TUnpacked
    {
        int32_t Exponent;
        uint64_t Significand;
    };

    constexpr bool Negative() const { return (SignExp & SignBit) != 0; }
    constexpr int32_t Exponent() const { return SignExp & MaxExponent; }
    constexpr bool IsZero() const { return Exponent() == 0 && Sig == 0; }
    constexpr bool IsInfinity() const { return Exponent() == MaxExponent && (Sig << 1) == 0; }

    static constexpr TSoftExtended FromFields(bool negative, int32_t exponent, uint64_t significand)
    {
        return FromBits(static_cast<uint16_t>((negative ? SignBit : 0) | exponent), significand);
    }
    static constexpr TSoftExtended Zero(bool negative) { return FromFields(negative, 0, 0); }
    static constexpr TSoftExtended Infinity(bool negative)
    {
        return FromFields(negative, MaxExponent, IntegerBit);
    }
    static constexpr TSoftExtended Indefinite()
    {
        return FromFields(true, MaxExponent, QuietNaNBits);
    }
    static constexpr TSoftExtended QuietNaN(TSoftExtended a, TSoftExtended b)
    {
        TSoftExtended nan = a.IsNaN() ? a : b;
        nan.Sig |= QuietNaNBits;
        return nan;
    }

    // A denormal has the exponent of the smallest normal without its integer bit.
    constexpr TUnpacked Unpack() const
    {
        return {(Exponent() == 0 ? 1 : Exponent()) - Bias - 63, Sig};
    }

    // Unpack() with the top bit of the significand set.
    constexpr TUnpacked Normalised() const
    {
        const TUnpacked x = Unpack();
        const int shift = std::countl_zero(x.Significand);
        return {x.Exponent - shift, x.Significand << shift};
    }

    static constexpr int CountLeadingZeros(TUint128 m)
    {
        const auto high = static_cast<uint64_t>(m >> 64);
        return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<uint64_t>(m));
    }

    // m shifted right by `distance` with every bit shifted out kept as a 1 in
    // the lowest bit: it still says that something lies below.
    static constexpr TUint128 ShiftRightSticky(TUint128 m, int32_t distance)
    {
        if (distance >= 128)
            return m != 0 ? 1 : 0;
        const bool lost = (m & ((TUint128{1} << distance) - 1)) != 0;
        return m >> distance | (lost ? 1 : 0);
    }

    // Two bits for a remainder r of a division by r + rest: 0 when r is 0,
    // then 1, 2 or 3 as r is below, at or above half the divisor.
    static constexpr uint64_t Tail(uint64_t remainder, uint64_t rest)
    {
        return remainder == 0 ? 0 : remainder < rest ? 1 : remainder == rest ? 2 : 3;
    }

    // Whether the kept bits go up by one, given the bits below them aligned at
    // the top of `below`: above half, or exactly half and the kept bits odd.
    static constexpr bool RoundsUp(uint64_t kept, uint64_t below)
    {
        constexpr uint64_t Half = uint64_t{1} << 63;
        return below > Half || (below == Half && (kept & 1) != 0);
    }

    // The floor of the square root of m and the remainder m - root^2.
    template <class Unsigned> struct TRoot
    {
        Unsigned Root;
        Unsigned Remainder; // at most 2 * Root
    };

    // For m in [2^30, 2^32): digit by digit, without branches (the digits are
    // as good as random, and mispredicted branches cost more than the work).
    static constexpr TRoot<uint64_t> SmallSqrt(uint64_t m)
    {
        uint64_t root = 0;
        for (uint64_t bit = uint64_t{1} << 30; bit != 0; bit >>= 2)
        {
            const uint64_t trial = root + bit;
            const uint64_t taken = m >= trial ? ~uint64_t{0} : 0;
            m -= trial & taken;
            root = (root >> 1) + (bit & taken);
        }
        return {root, m};
    }

    // The root of m from the root of its upper half (Zimmermann's Karatsuba
    // square root): the next `quarter` bits of the root by one division, then
    // at most one correction. The upper half must be at least a quarter of its
    // range, which holds for the m below.
    template <class Wide>
    static constexpr TRoot<Wide> SqrtStep(Wide m, int quarter, TRoot<uint64_t> upper)
    {
        const Wide mask = (Wide{1} << quarter) - 1;
        const Wide dividend = Wide{upper.Remainder} << quarter | ((m >> quarter) & mask);
        // dividend / (2 * root) is the halved dividend / root; both fit 64 bits.
        const Wide digits = static_cast<uint64_t>(dividend >> 1) / upper.Root;
        const Wide rest = (dividend - digits * (2 * upper.Root)) << quarter | (m & mask);
        const Wide square = digits * digits;
        const Wide root = (Wide{upper.Root} << quarter) + digits;
        if (rest >= square)
            return {root, rest - square};
        return {root - 1, rest + 2 * root - 1 - square};
    }

    // For m in [2^126, 2^128): roots of 16, 32 and then 64 bits.
    static constexpr TRoot<TUint128> IntegerSqrt(TUint128 m)
    {
        const auto high = static_cast<uint64_t>(m >> 64);
        return SqrtStep<TUint128>(m, 32, SqrtStep<uint64_t>(high, 16, SmallSqrt(high >> 32)));
    }

    // The value m * 2^exponent rounded to nearest even into the format. The
    // lowest bits of m may stand for a remainder below them (a bit that says
    // something lies below, or two that say where it lies against one half);
    // they must lie at least two bits below the last bit kept, so that m has
    // the same place as the exact value against every boundary of rounding.
    static constexpr TSoftExtended Round(bool negative, int32_t exponent, TUint128 m)
    {
        if (m == 0)
            return Zero(negative);
        const int shift = CountLeadingZeros(m);
        m <<= shift;
        // m / 2^127 * 2^(exponent + 127), with m / 2^127 in [1, 2).
        int32_t biased = exponent - shift + 127 + Bias;
        if (biased <= 0)
        {
            // Below the normal range: the bits from 2^(1 - Bias - 63) up stay.
            m = ShiftRightSticky(m, 1 - biased);
            biased = 0;
        }
        auto significand = static_cast<uint64_t>(m >> 64);
        if (RoundsUp(significand, static_cast<uint64_t>(m)))
        {
            ++significand;
            if (significand == 0)
            {
                significand = IntegerBit;
                ++biased;
            }
            else if (biased == 0 && significand == IntegerBit)
                biased = 1;
        }
        if (biased >= MaxExponent)
            return Infinity(negative);
        return FromFields(negative, biased, significand);
    }

    static constexpr TSoftExtended Add(TSoftExtended a, TSoftExtended b)
    {
        if (a.IsNaN() || b.IsNaN())
            return QuietNaN(a, b);
        if (a.IsInfinity())
            return b.IsInfinity() && a.Negative() != b.Negative() ? Indefinite() : a;
        if (b.IsInfinity())
            return b;
        if (a.IsZero() && b.IsZero())
            return Zero(a.Negative() && b.Negative());
        if (a.IsZero())
            return b;
        if (b.IsZero())
            return a;
        bool negativeX = a.Negative();
        bool negativeY = b.Negative();
        TUnpacked x = a.Unpack();
        TUnpacked y = b.Unpack();
        if (x.Exponent < y.Exponent)
        {
            std::swap(x, y);
            std::swap(negativeX, negativeY);
        }
        // 62 spare bits below the significands: room for the carry, and the
        // smaller operand shifted with a sticky bit far below the rounding.
        // Only operands at most one place apart cancel more than one bit, and
        // those lose nothing in the shift.
        const TUint128 big = TUint128{x.Significand} << 62;
        const TUint128 small =
            ShiftRightSticky(TUint128{y.Significand} << 62, x.Exponent - y.Exponent);
        const int32_t exponent = x.Exponent - 62;
        if (negativeX == negativeY)
            return Round(negativeX, exponent, big + small);
        if (big == small)
            return Zero(false);
        return big > small ? Round(negativeX, exponent, big - small)
                           : Round(negativeY, exponent, small - big);
    }

    uint64_t Sig = 0;
    uint16_t SignExp = 0;
};

// The decimal numerator / denominator as the extended type rounds it, for
// constants: the quotient of two exact integers rounded once is what the
// compiler makes of the literal, so ExtendedRatio(8, 10) has the bits of 0.8L
// in either type.
template <class Real> constexpr Real ExtendedRatioOf(int32_t numerator, int32_t denominator)
{
    return Real(numerator) / Real(denominator);
}

// pi rounded to the format: the bits of std::numbers::pi_v<long double>.
inline constexpr TSoftExtended SoftExtendedPi = TSoftExtended::FromBits(0x4000, 0xc90fdaa22168c235);

// Defined where long double is the x87's 80-bit format.
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
#define ORLITH_X87_LONG_DOUBLE 1
#endif

#ifdef ORLITH_X87_LONG_DOUBLE

// Truncation toward zero as TSoftExtended's: the lowest int64 for a NaN and
// for a value beyond the int64 range.
//
// A plain conversion of a long double switches the x87 rounding mode twice,
// which stalls the pipeline and made the projection most of a redraw's cost.
// Instead a value within 2^53 is truncated through double and then corrected:
// rounding to double can carry a value just short of an integer onto it
// (194.999... becomes 195), and then the result steps back by one toward zero.
inline int64_t TruncToInt64(long double value)
{
    constexpr long double ThroughDouble = 0x1p53L;
    if (!(value > -ThroughDouble && value < ThroughDouble))
        return value >= -0x1p63L && value < 0x1p63L ? static_cast<int64_t>(value)
                                                    : std::numeric_limits<int64_t>::min();
    auto truncated = static_cast<int64_t>(static_cast<double>(value));
    if (value >= 0 && static_cast<long double>(truncated) > value)
        --truncated;
    else if (value < 0 && static_cast<long double>(truncated) < value)
        ++truncated;
    return truncated;
}

#endif

#if defined(ORLITH_X87_LONG_DOUBLE) && !defined(ORLITH_SOFT_EXTENDED)

using Extended = long double;

inline constexpr Extended ExtendedPi = std::numbers::pi_v<long double>;

#else

using Extended = TSoftExtended;

inline constexpr Extended ExtendedPi = SoftExtendedPi;

#endif

// ExtendedRatioOf in the type the code computes in.
constexpr Extended ExtendedRatio(int32_t numerator, int32_t denominator)
{
    return ExtendedRatioOf<Extended>(numerator, denominator);
}

} // namespace orlith
