// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "sim/cr_math_slow.h"

#include "sim/cr_math_tables.h"
#include "sim/quarter_turns.h"

#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cmath>
#include <cstdint>

namespace orlith::crmath
{
namespace
{

using TBig = boost::multiprecision::number<
    boost::multiprecision::cpp_bin_float<320, boost::multiprecision::digit_base_2>,
    boost::multiprecision::et_off>;

// A series is summed until its terms fall below 2^-330 of its first term.
constexpr int SeriesCutoff = -330;

// The sum of words[k] 2^(-64 (k + 1)).
template <std::size_t Count> TBig FromWords(const uint64_t* words)
{
    TBig sum = 0;
    for (std::size_t k = Count; k-- > 0;)
        sum += ldexp(TBig(words[k]), -64 * static_cast<int>(k + 1));
    return sum;
}

// pi/2 as the reciprocal of the first 384 digits of 2/pi, so the one table
// of digits is the only source of pi.
const TBig& BigHalfPi()
{
    static const TBig value = 1 / FromWords<6>(&TwoOverPiWords[1]);
    return value;
}

// sin r for |r| <= pi/4: r - r^3/3! + r^5/5! - ...
TBig SinSeries(const TBig& r)
{
    const TBig r2 = r * r;
    const TBig limit = ldexp(abs(r), SeriesCutoff);
    TBig term = r;
    TBig sum = r;
    for (unsigned n = 2;; n += 2)
    {
        term *= r2;
        term /= n * (n + 1);
        if (abs(term) <= limit)
            return sum;
        sum += (n / 2) % 2 == 1 ? -term : term;
    }
}

// cos r for |r| <= pi/4: 1 - r^2/2! + r^4/4! - ...
TBig CosSeries(const TBig& r)
{
    const TBig r2 = r * r;
    const TBig limit = ldexp(TBig(1), SeriesCutoff);
    TBig term = 1;
    TBig sum = 1;
    for (unsigned n = 2;; n += 2)
    {
        term *= r2;
        term /= (n - 1) * n;
        if (term <= limit)
            return sum;
        sum += (n / 2) % 2 == 1 ? -term : term;
    }
}

// atan z for 0 < z <= 1: five halvings tan(a/2) = tan a / (1 + sqrt(1 + tan^2 a))
// bring z below tan(pi/128) < 0.025, then z - z^3/3 + z^5/5 - ...
TBig AtanOfAtMostOne(TBig z)
{
    constexpr int Halvings = 5;
    for (int k = 0; k < Halvings; ++k)
        z /= 1 + sqrt(1 + z * z);
    const TBig z2 = z * z;
    const TBig limit = ldexp(z, SeriesCutoff);
    TBig power = z;
    TBig sum = z;
    for (unsigned n = 3;; n += 2)
    {
        power *= z2;
        const TBig term = power / n;
        if (term <= limit)
            return ldexp(sum, Halvings);
        sum += (n / 2) % 2 == 1 ? -term : term;
    }
}

// The double nearest to y > 0 (ties to even), for y in the range of normal
// doubles.
double RoundToNearest(const TBig& y)
{
    int exponent = 0;
    const TBig scaled = ldexp(frexp(y, &exponent), 53); // [2^52, 2^53)
    const TBig whole = floor(scaled);
    auto digits = whole.convert_to<uint64_t>();
    const TBig rest = scaled - whole;
    if (rest > 0.5 || (rest == 0.5 && (digits & 1) != 0))
        ++digits;
    return std::ldexp(static_cast<double>(digits), exponent - 53);
}

// The double nearest to sin |x| (wantSin) or cos |x|.
double SinOrCosOfMagnitude(double ax, bool wantSin)
{
    uint32_t quadrant = 0;
    TBig r = ax;
    if (ax >= 0.5)
    {
        const TQuarterTurns<6> turns = ReduceQuarterTurns<6>(ax);
        quadrant = turns.Quadrant;
        r = FromWords<6>(turns.Magnitude.data()) * BigHalfPi();
        if (turns.Negative)
            r = -r;
    }
    // sin: sin r, cos r, -sin r, -cos r; cos: cos r, -sin r, -cos r, sin r.
    const bool viaSin = wantSin == ((quadrant & 1) == 0);
    const TBig value = viaSin ? SinSeries(r) : CosSeries(r);
    const uint32_t negativeQuadrants = wantSin ? 0b1100u : 0b0110u;
    const bool negate = ((negativeQuadrants >> quadrant) & 1) != 0;
    const double rounded = RoundToNearest(abs(value));
    return (negate != (value < 0)) ? -rounded : rounded;
}

} // namespace

double SlowSin(double x)
{
    const double magnitude = SinOrCosOfMagnitude(std::fabs(x), true);
    return x < 0 ? -magnitude : magnitude;
}

double SlowCos(double x)
{
    return SinOrCosOfMagnitude(std::fabs(x), false);
}

double SlowAtan(double x)
{
    const double ax = std::fabs(x);
    const TBig value =
        ax <= 1 ? AtanOfAtMostOne(TBig(ax)) : BigHalfPi() - AtanOfAtMostOne(1 / TBig(ax));
    const double magnitude = RoundToNearest(value);
    return x < 0 ? -magnitude : magnitude;
}

} // namespace orlith::crmath
