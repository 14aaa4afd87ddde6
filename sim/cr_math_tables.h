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
