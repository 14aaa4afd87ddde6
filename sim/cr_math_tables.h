// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Constants of the correctly rounded sine, cosine and arctangent
// (cr_math.h). Every double-double entry is the exact value rounded to the
// nearest double (Hi) plus the rest rounded to the nearest double (Lo), so it
// is within 2^-106 of the value relatively; the tests check every entry
// against an independent multiple-precision library.

#include "sim/double_double.h"

#include <array>
#include <cstdint>

namespace orlith::crmath
{

// The binary digits of 2/pi, 64 to a word, most significant first. Word 0 is
// zero and stands for the digits of weight 2^63 ... 2^0; word k (k >= 1)
// holds the digits of weight 2^(-64k + 63) ... 2^(-64k), so the digit of
// weight 2^-j sits at bit position j + 63 counted from the top of word 0.
// 1472 digits after the point: enough for the reduction of the largest double
// with a window of seven words (quarter_turns.h).
inline constexpr int TwoOverPiWordCount = 24;
extern const std::array<uint64_t, TwoOverPiWordCount> TwoOverPiWords;

// pi/2.
inline constexpr TDoubleDouble HalfPi = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};

// The sine's and cosine's fast path (cr_math_fast.cpp, where the error
// analysis is written) and its vector form for many velocities at once
// (velocity_kernel.cpp) share these.
//
// Below CosIsOne, cos x rounds to 1 and sin x to x (see cr_math_fast.cpp).
inline constexpr double CosIsOne = 0x1p-27;
// Below CodyWaiteLimit, |x| - k pi/2 with k = RN(|x| 2/pi) is reduced with
// pi/2 in three parts, P1 and P2 of 48 bits, so that k P1 and k P2 are exact.
inline constexpr double CodyWaiteLimit = 32;
inline constexpr double TwoOverPiRounded = 0x1.45f306dc9c883p-1;
inline constexpr double CodyWaiteP1 = 0x1.921fb54442d2p+0;
inline constexpr double CodyWaiteP2 = -0x1.ee59d9cceba4p-50;
inline constexpr double CodyWaiteP3 = 0x1.b839a252049c1p-104;
// Added to v * 128 before truncation, it gives the nearest table point
// (NearestTablePoint in cr_math_fast.cpp).
inline constexpr double TablePointRounding = 0x1.fffffffffffffp-2;
// Taylor coefficients of sin h - h and cos h - 1.
inline constexpr double SinTail3 = -1.0 / 6;
inline constexpr double SinTail5 = 1.0 / 120;
inline constexpr double SinTail7 = -1.0 / 5040;
inline constexpr double CosTail4 = 1.0 / 24;
inline constexpr double CosTail6 = -1.0 / 720;
inline constexpr double CosTail8 = 1.0 / 40320;
// The error bound of a double-double result y whose plain double part is t:
// TailBound |t| + ResultBound |y|.
inline constexpr double TailBound = 0x1p-48;
inline constexpr double ResultBound = 0x1p-80;

// sin(i/128) and cos(i/128) for i = 0 ... 101, enough for arguments up to
// pi/4 rounded to the nearest 1/128.
inline constexpr int SinCosTableSize = 102;
inline constexpr double SinCosTableStep = 1.0 / 128;
struct TSinCosEntry
{
    TDoubleDouble Sin;
    TDoubleDouble Cos;
};
extern const std::array<TSinCosEntry, SinCosTableSize> SinCosTable;

// atan(i/128) for i = 0 ... 128.
inline constexpr int AtanTableSize = 129;
inline constexpr double AtanTableStep = 1.0 / 128;
extern const std::array<TDoubleDouble, AtanTableSize> AtanTable;

} // namespace orlith::crmath
