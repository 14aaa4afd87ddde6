// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "sim/cr_math_fast.h"

#include "sim/cr_math_tables.h"
#include "sim/double_double.h"
#include "sim/quarter_turns.h"

#include <bit>
#include <cmath>
#include <limits>

// Error bounds (u = 2^-53, each rounding of a double operation errs by at most
// u relatively).
//
// Sine and cosine. The reduction (Reduce) gives r = |x| - k pi/2 with
// |r| <= pi/4 as a double-double with relative error below 2^-97, which
// changes sin r and cos r by as little relatively. With a = i/128 the nearest
// table point,
// h = |r| - a (exact) and the tabulated sin a, cos a (relative error
// 2^-106),
//   sin(a + h) = sin a + cos a h + sin a (cos h - 1) + cos a (sin h - h),
//   cos(a + h) = cos a - sin a h + cos a (cos h - 1) - sin a (sin h - h).
// |h| <= 2^-8, so the Taylor polynomials below err by at most h^9/9! and
// h^10/10!, below 2^-82 relatively. The products with h and -h^2/2 are exact
// or double-double; the only parts in plain double arithmetic are
// s = sin h - h (|s| <= 2^-26.5) and the h^4 tail of cos h - 1 (below
// 2^-36.5). s carries at most 7.75 u of relative error through its
// evaluation, its product and its sum, so it contributes at most 2^-50 |s|;
// everything else, the tail and the reduction included, stays below 2^-82 of
// the result. Hence |result - exact| <= 2^-48 |s| + 2^-80 |result|, with room
// to spare.
//
// Arctangent. |x| > 1 uses atan |x| = pi/2 - atan(1/|x|) with 1/|x| as a
// double-double (relative error 2^-104). With c = i/128 the nearest table
// point to z <= 1, t = (z - c) / (1 + z c) (a double-double quotient, relative
// error 2^-103) and atan z = atan c + atan t with |t| <= 2^-8. The Taylor
// polynomial of atan t errs by at most t^11/11, below 2^-83 relatively; the
// plain double part w = atan t - t (|w| <= 2^-25.5) carries at most 6.75 u of
// relative error. Hence |result - exact| <= 2^-48 |w| + 2^-80 |result|.
//
// Rounding test: the double-double y = Hi + Lo lies within the bound e of the
// exact value, so RN(Hi + (Lo - e)) <= RN(exact) <= RN(Hi + (Lo + e)) by the
// monotonicity of rounding (e exceeds the rounding of Lo +- e by far). When
// both ends round to the same double, that double is the correctly rounded
// result; otherwise the slow path decides. The exact values are never
// midpoints of two doubles (sin, cos and atan of a nonzero rational are
// transcendental), so a finite precision always decides.

namespace orlith::crmath
{
namespace
{

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();

// Below 2^-26, x - x^3/6 lies within x^2/6 < 2^-54.5 of x relatively, less
// than half the gap to the next double towards zero: sin x rounds to x.
constexpr double SinIsItself = 0x1p-26;
// CosIsOne (cr_math_tables.h) is 2^-27: below it, 1 - x^2/2 lies above
// 1 - 2^-55, nearer to 1 than to the double below it (1 - 2^-53).
// Below 2^-27, atan x lies within x^2/3 < 2^-55.5 of x relatively.
constexpr double AtanIsItself = 0x1p-27;
// From 2^53 on, atan x = pi/2 - 1/x + ... lies within 2^-53 of pi/2, nearer
// to RN(pi/2) (2^-53.9 below pi/2) than to its neighbours.
constexpr double AtanIsHalfPi = 0x1p53;

// The index of the table point i/128 nearest to v >= 0, halves rounded either
// way but never to i = 1 below 1/256: adding 1/2 - 2^-54 instead of 1/2 keeps
// v 128 + 1/2 from rounding up to 1 there. So v >= i/256 and v - i/128 is
// exact (Sterbenz), and |v - i/128| <= 1/256 (1 + 2^-50).
int NearestTablePoint(double v)
{
    return static_cast<int>(v * 128 + TablePointRounding);
}

// 2^k for -1022 <= k <= 1023.
double PowerOfTwo(int k)
{
    return std::bit_cast<double>(static_cast<uint64_t>(1023 + k) << 52);
}

// x = (4n + Quadrant) pi/2 +- R with R = |r| <= pi/4 (plus rounding), the
// sign of r in Negative.
struct TReduced
{
    uint32_t Quadrant;
    bool Negative;
    TDoubleDouble R;
};

// For finite ax >= 2^-27. Below 32, Cody and Waite's reduction with pi/2 in
// three parts: k pi/2 = k P1 + k P2 + k P3 with k P1 and k P2 exact (48-bit
// parts, k <= 20), ax - k P1 exact (a multiple of 2^-53 below 1), and an
// error of at most 2^-151 from k P3 and the rest of pi/2 (below 2^-159). No
// double below 32 comes nearer than 2^-53.9 to a multiple of pi/2, so r keeps
// a relative error below 2^-97. Above, Payne and Hanek's reduction; it gives
// no value when r is below 2^-64 pi/2, which no double comes near (the
// closest one to a multiple of pi/2 stays about 2^-61 away): the slow path
// has the precision for that.
std::optional<TReduced> Reduce(double ax)
{
    if (ax < CodyWaiteLimit)
    {
        const auto k = static_cast<int>(ax * TwoOverPiRounded + 0.5);
        const double kd = k;
        const TDoubleDouble s = TwoSum(ax - kd * CodyWaiteP1, -(kd * CodyWaiteP2));
        const TDoubleDouble r = FastTwoSum(s.Hi, s.Lo - kd * CodyWaiteP3);
        const bool negative = r.Hi < 0;
        return TReduced{static_cast<uint32_t>(k) & 3, negative,
                        negative ? TDoubleDouble{-r.Hi, -r.Lo} : r};
    }

    const TQuarterTurns<3> turns = ReduceQuarterTurns<3>(ax);
    const uint64_t f2 = turns.Magnitude[0];
    const uint64_t f1 = turns.Magnitude[1];
    const uint64_t f0 = turns.Magnitude[2];
    if (f2 == 0)
        return std::nullopt;
    // |f| as 53 + 64 leading bits: 2^-53 of relative rounding in the low
    // part, 2^-116 of truncation, 2^-127 of reduction error.
    const int zeros = std::countl_zero(f2);
    const uint64_t n2 = zeros == 0 ? f2 : (f2 << zeros) | (f1 >> (64 - zeros));
    const uint64_t n1 = zeros == 0 ? f1 : (f1 << zeros) | (f0 >> (64 - zeros));
    const double fHi = static_cast<double>(n2 >> 11) * PowerOfTwo(-53 - zeros);
    const double fLo = static_cast<double>((n2 << 53) | (n1 >> 11)) * PowerOfTwo(-117 - zeros);

    const TDoubleDouble product = TwoProd(fHi, HalfPi.Hi);
    const double low = product.Lo + (fHi * HalfPi.Lo + fLo * HalfPi.Hi);
    return TReduced{turns.Quadrant, turns.Negative, FastTwoSum(product.Hi, low)};
}

// |r| split at the nearest table point: |r| = i/128 + H + HLo, with
// S = sin h - h and C = CHi + CLo = cos h - 1 for h = H + HLo.
struct TAngleParts
{
    const TSinCosEntry* Entry;
    double H;
    double HLo;
    double S;
    double CHi;
    double CLo;
};

TAngleParts SplitAngle(TDoubleDouble r)
{
    const int i = NearestTablePoint(r.Hi);
    // r.Hi - i/128 is exact; the sum with r.Lo is made exact.
    const TDoubleDouble h = TwoSum(r.Hi - i * SinCosTableStep, r.Lo);
    const double h2 = h.Hi * h.Hi;
    // -(H + HLo)^2 / 2 to second order, the square of H exact.
    const TDoubleDouble square = TwoProd(h.Hi, h.Hi);
    const double cHi = -0.5 * square.Hi;
    const double tail = h2 * h2 * (CosTail4 + h2 * (CosTail6 + h2 * CosTail8));
    const double cLo = (-0.5 * square.Lo - h.Hi * h.Lo) + tail;
    // sin(H + HLo) - (H + HLo) to first order in HLo: its derivative is
    // cos H - 1.
    const double s = h.Hi * h2 * (SinTail3 + h2 * (SinTail5 + h2 * SinTail7)) + cHi * h.Lo;
    return {&SinCosTable[i], h.Hi, h.Lo, s, cHi, cLo};
}

// sin a + cos a h + sin a (cos h - 1) + cos a (sin h - h).
TDoubleDouble SinOfParts(const TAngleParts& p)
{
    const TSinCosEntry& t = *p.Entry;
    const TDoubleDouble linear = TwoProd(t.Cos.Hi, p.H);
    const TDoubleDouble curve = TwoProd(t.Sin.Hi, p.CHi);
    const TDoubleDouble first = FastTwoSum(t.Sin.Hi, linear.Hi);
    const TDoubleDouble second = FastTwoSum(first.Hi, curve.Hi);
    const double low = first.Lo + second.Lo + t.Sin.Lo +
                       (linear.Lo + t.Cos.Hi * p.HLo + t.Cos.Lo * p.H) +
                       (curve.Lo + t.Sin.Hi * p.CLo + t.Sin.Lo * p.CHi) + t.Cos.Hi * p.S;
    return FastTwoSum(second.Hi, low);
}

// cos a - sin a h + cos a (cos h - 1) - sin a (sin h - h).
TDoubleDouble CosOfParts(const TAngleParts& p)
{
    const TSinCosEntry& t = *p.Entry;
    const TDoubleDouble linear = TwoProd(t.Sin.Hi, p.H);
    const TDoubleDouble curve = TwoProd(t.Cos.Hi, p.CHi);
    const TDoubleDouble first = FastTwoSum(t.Cos.Hi, -linear.Hi);
    const TDoubleDouble second = FastTwoSum(first.Hi, curve.Hi);
    const double low = first.Lo + second.Lo + t.Cos.Lo -
                       (linear.Lo + t.Sin.Hi * p.HLo + t.Sin.Lo * p.H) +
                       (curve.Lo + t.Cos.Hi * p.CLo + t.Cos.Lo * p.CHi) - t.Sin.Hi * p.S;
    return FastTwoSum(second.Hi, low);
}

// The rounding test: the double that y rounds to when no value within
// `bound` of it rounds elsewhere.
std::optional<double> RoundedIfDecided(TDoubleDouble y, bool negate, double bound)
{
    if (negate)
        y = {-y.Hi, -y.Lo};
    const double down = y.Hi + (y.Lo - bound);
    const double up = y.Hi + (y.Lo + bound);
    if (down != up)
        return std::nullopt;
    return up;
}

double TrigBound(const TAngleParts& p, TDoubleDouble y)
{
    return TailBound * std::fabs(p.S) + ResultBound * std::fabs(y.Hi);
}

// sin of x = (4n + q) pi/2 +- R: sin R, cos R, -sin R, -cos R for q = 0 ... 3.
std::optional<double> SinOfReduced(const TReduced& reduced, const TAngleParts& parts,
                                   bool negativeX)
{
    const bool viaCos = (reduced.Quadrant & 1) != 0;
    const TDoubleDouble y = viaCos ? CosOfParts(parts) : SinOfParts(parts);
    const bool negate = (reduced.Quadrant >= 2) != (negativeX != (!viaCos && reduced.Negative));
    return RoundedIfDecided(y, negate, TrigBound(parts, y));
}

// cos of x = (4n + q) pi/2 +- R: cos R, -sin R, -cos R, sin R for q = 0 ... 3.
std::optional<double> CosOfReduced(const TReduced& reduced, const TAngleParts& parts)
{
    const bool viaSin = (reduced.Quadrant & 1) != 0;
    const TDoubleDouble y = viaSin ? SinOfParts(parts) : CosOfParts(parts);
    const bool negate =
        (reduced.Quadrant == 1 || reduced.Quadrant == 2) != (viaSin && reduced.Negative);
    return RoundedIfDecided(y, negate, TrigBound(parts, y));
}

} // namespace

std::optional<double> FastSin(double x)
{
    const double ax = std::fabs(x);
    if (!std::isfinite(x))
        return Nan;
    if (ax < SinIsItself)
        return x;
    const std::optional<TReduced> reduced = Reduce(ax);
    if (!reduced)
        return std::nullopt;
    return SinOfReduced(*reduced, SplitAngle(reduced->R), x < 0);
}

std::optional<double> FastCos(double x)
{
    const double ax = std::fabs(x);
    if (!std::isfinite(x))
        return Nan;
    if (ax < CosIsOne)
        return 1.0;
    const std::optional<TReduced> reduced = Reduce(ax);
    if (!reduced)
        return std::nullopt;
    return CosOfReduced(*reduced, SplitAngle(reduced->R));
}

TFastSinCos FastSinCos(double x)
{
    const double ax = std::fabs(x);
    if (!std::isfinite(x))
        return {Nan, Nan};
    if (ax < CosIsOne)
        return {x, 1.0};
    const std::optional<TReduced> reduced = Reduce(ax);
    if (!reduced)
        return {};
    const TAngleParts parts = SplitAngle(reduced->R);
    return {SinOfReduced(*reduced, parts, x < 0), CosOfReduced(*reduced, parts)};
}

std::optional<double> FastAtan(double x)
{
    // Taylor coefficients of atan t - t.
    constexpr double A3 = -1.0 / 3;
    constexpr double A5 = 1.0 / 5;
    constexpr double A7 = -1.0 / 7;
    constexpr double A9 = 1.0 / 9;

    const double ax = std::fabs(x);
    if (std::isnan(x))
        return Nan;
    if (ax < AtanIsItself)
        return x;
    if (ax >= AtanIsHalfPi)
        return std::copysign(HalfPi.Hi, x);

    // z = 1/|x| as a double-double when |x| > 1: the residual 1 - zHi |x|
    // is exact before the last division.
    const bool invert = ax > 1;
    TDoubleDouble z{ax, 0};
    if (invert)
    {
        const double zHi = 1 / ax;
        const TDoubleDouble one = TwoProd(zHi, ax);
        z = {zHi, ((1 - one.Hi) - one.Lo) / ax};
    }

    // t = (z - c) / (1 + z c) for the nearest table point c; for c = 0 this
    // is z itself.
    const int i = NearestTablePoint(z.Hi);
    const double c = i * AtanTableStep;
    const TDoubleDouble numerator = TwoSum(z.Hi - c, z.Lo);
    const TDoubleDouble zc = TwoProd(z.Hi, c);
    const TDoubleDouble denominator = FastTwoSum(1, zc.Hi);
    const double denominatorLo = denominator.Lo + (zc.Lo + z.Lo * c);
    const double tHi = numerator.Hi / denominator.Hi;
    const TDoubleDouble back = TwoProd(tHi, denominator.Hi);
    const double tLo = (((numerator.Hi - back.Hi) - back.Lo) + numerator.Lo - tHi * denominatorLo) /
                       denominator.Hi;

    // w = atan t - t to first order in tLo: the derivative of atan t - t is
    // -t^2 / (1 + t^2).
    const double t2 = tHi * tHi;
    const double w = tHi * t2 * (A3 + t2 * (A5 + t2 * (A7 + t2 * A9))) - t2 * tLo;
    const TDoubleDouble& atanC = AtanTable[i];
    const TDoubleDouble first = FastTwoSum(atanC.Hi, tHi);
    TDoubleDouble y = FastTwoSum(first.Hi, first.Lo + atanC.Lo + tLo + w);
    if (invert)
    {
        const TDoubleDouble rest = FastTwoSum(HalfPi.Hi, -y.Hi);
        y = FastTwoSum(rest.Hi, rest.Lo + (HalfPi.Lo - y.Lo));
    }
    return RoundedIfDecided(y, x < 0, TailBound * std::fabs(w) + ResultBound * std::fabs(y.Hi));
}

} // namespace orlith::crmath
