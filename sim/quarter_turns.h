// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Reduction of a double argument modulo pi/2 for the correctly rounded sine
// and cosine (cr_math.h), exact up to a known bound for every finite double
// (Payne and Hanek's method in integer arithmetic).
//
// x = m 2^e with an integer m < 2^53 is multiplied by a window of the binary
// digits of 2/pi that starts at the digit of weight 2^-(e-1): every earlier
// digit adds a multiple of 4 to x 2/pi, a whole number of turns, and the
// window is long enough that the digits after it change the fraction by less
// than 2^(55 - 64 (Words + 1)). The product is an integer, so the reduction
// itself rounds nothing.

#include <array>
#include <cstdint>

namespace orlith::crmath
{

// |x| = (4n + Quadrant + f) pi/2 with a whole n, Quadrant in 0 ... 3 and
// f in [-1/2, 1/2). Magnitude holds |f| in Words words of 64 bits after the
// binary point, most significant first, within 2^(1 - 64 Words) of |f|.
template <int Words> struct TQuarterTurns
{
    uint32_t Quadrant;
    bool Negative;
    std::array<uint64_t, Words> Magnitude;
};

// For finite x with |x| >= 0.5. Three words serve the double-double
// evaluation, six the multiple-precision one.
template <int Words> TQuarterTurns<Words> ReduceQuarterTurns(double x);

extern template TQuarterTurns<3> ReduceQuarterTurns<3>(double x);
extern template TQuarterTurns<6> ReduceQuarterTurns<6>(double x);

} // namespace orlith::crmath
