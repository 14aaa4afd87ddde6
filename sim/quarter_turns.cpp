// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "sim/quarter_turns.h"

#include "sim/cr_math_tables.h"

#include <bit>

namespace orlith::crmath
{
namespace
{

// The 128-bit product a b as high word (returned) and low word, from four
// 32-bit products (no compiler extension needed).
uint64_t MultiplyWide(uint64_t a, uint64_t b, uint64_t& low)
{
    constexpr uint64_t Mask = 0xffffffffu;
    const uint64_t aLow = a & Mask;
    const uint64_t aHigh = a >> 32;
    const uint64_t bLow = b & Mask;
    const uint64_t bHigh = b >> 32;
    const uint64_t lowLow = aLow * bLow;
    const uint64_t lowHigh = aLow * bHigh;
    const uint64_t highLow = aHigh * bLow;
    const uint64_t middle = (lowLow >> 32) + (lowHigh & Mask) + (highLow & Mask);
    low = (middle << 32) | (lowLow & Mask);
    return aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
}

} // namespace

template <int Words> TQuarterTurns<Words> ReduceQuarterTurns(double x)
{
    // One window word more than the fraction keeps: the product's top bits
    // are the quadrant and whole turns.
    constexpr int WindowWords = Words + 1;

    const uint64_t bits = std::bit_cast<uint64_t>(x);
    const auto biasedExponent = static_cast<int>((bits >> 52) & 0x7ff);
    const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    // x = m 2^e with e = biasedExponent - 1075; the window starts at the digit
    // of weight 2^-(e-1), which sits at bit position e - 1 + 63 of the table.
    const int start = biasedExponent - 1013;
    const int word = start / 64;
    const int shift = start % 64;

    std::array<uint64_t, WindowWords> window{}; // most significant first
    for (int k = 0; k < WindowWords; ++k)
        window[k] = shift == 0 ? TwoOverPiWords[word + k]
                               : (TwoOverPiWords[word + k] << shift) |
                                     (TwoOverPiWords[word + k + 1] >> (64 - shift));

    // m times the window, least significant word first. Its value times
    // 2^(2 - 64 WindowWords) is x 2/pi less whole turns, so the unit digit is
    // bit 62 of word WindowWords - 1; the top word holds multiples of 4 only.
    std::array<uint64_t, WindowWords> product{};
    uint64_t upper = 0;
    for (int k = 0; k < WindowWords; ++k)
    {
        uint64_t low = 0;
        uint64_t high = MultiplyWide(m, window[WindowWords - 1 - k], low);
        low += upper;
        high += low < upper ? 1 : 0;
        product[k] = low;
        upper = high;
    }

    TQuarterTurns<Words> result{};
    result.Quadrant = static_cast<uint32_t>(product[WindowWords - 1] >> 62);
    for (int k = 0; k < Words; ++k)
        result.Magnitude[k] =
            (product[WindowWords - 1 - k] << 2) | (product[WindowWords - 2 - k] >> 62);

    // A fraction of 1/2 or more counts as the next quadrant less 1 - fraction.
    if ((result.Magnitude[0] >> 63) != 0)
    {
        result.Quadrant = (result.Quadrant + 1) & 3;
        result.Negative = true;
        uint64_t carry = 1;
        for (int k = Words - 1; k >= 0; --k)
        {
            result.Magnitude[k] = ~result.Magnitude[k] + carry;
            carry = carry != 0 && result.Magnitude[k] == 0 ? 1 : 0;
        }
    }
    return result;
}

template TQuarterTurns<3> ReduceQuarterTurns<3>(double x);
template TQuarterTurns<6> ReduceQuarterTurns<6>(double x);

} // namespace orlith::crmath
