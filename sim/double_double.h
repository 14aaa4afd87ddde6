// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Exact sums and products of doubles, the building blocks of the double-double
// arithmetic in the correctly rounded functions (cr_math.h). Each result is a
// pair Hi + Lo that equals the exact sum or product, so the error analysis of
// a calculation only has to count the roundings it adds itself.
//
// Everything assumes round-to-nearest and no overflow or underflow in the
// operations; -ffp-contract=off keeps the compiler from fusing a * b + c,
// which would break the exactness of these sequences.

#include <cfloat>
#include <cmath>
#include <limits>

// Every double operation must round once, to double: no extended precision
// in between (as the x87 unit would keep).
static_assert(std::numeric_limits<double>::is_iec559);
static_assert(FLT_EVAL_METHOD == 0);

namespace orlith::crmath
{

// 2^27 + 1: Veltkamp's splitting of a double into two halves of 26 bits.
inline constexpr double VeltkampSplitter = 134217729.0;

struct TDoubleDouble
{
    double Hi;
    double Lo;
};

// Hi + Lo = a + b exactly, when a = 0 or the exponent of a is at least that
// of b (Dekker).
inline TDoubleDouble FastTwoSum(double a, double b)
{
    const double s = a + b;
    return {s, b - (s - a)};
}

// Hi + Lo = a + b exactly, for any a and b (Knuth).
inline TDoubleDouble TwoSum(double a, double b)
{
    const double s = a + b;
    const double bPart = s - a;
    const double aPart = s - bPart;
    return {s, (a - aPart) + (b - bPart)};
}

// Hi + Lo = a * b exactly, for |a|, |b| below 2^996 and a product whose error
// term stays above the subnormal range. With a fused multiply-add in hardware
// the error term is one instruction; elsewhere Veltkamp's splitting and
// Dekker's product give the same exact value with plain operations (std::fma
// would be a slow emulation there).
inline TDoubleDouble TwoProd(double a, double b)
{
    const double p = a * b;
#if defined(__FMA__) || defined(__ARM_FEATURE_FMA)
    return {p, std::fma(a, b, -p)};
#else
    const double ga = VeltkampSplitter * a;
    const double aHi = ga - (ga - a);
    const double aLo = a - aHi;
    const double gb = VeltkampSplitter * b;
    const double bHi = gb - (gb - b);
    const double bLo = b - bHi;
    return {p, ((aHi * bHi - p) + aHi * bLo + aLo * bHi) + aLo * bLo};
#endif
}

} // namespace orlith::crmath
