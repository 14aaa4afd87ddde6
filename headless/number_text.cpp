// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "headless/number_text.h"

#include <array>
#include <charconv>
#include <limits>

namespace orlith
{
namespace
{

// Large enough for any double in any of the formats used here.
using TNumberBuffer = std::array<char, 400>;

// Converts between numbers and text with to_chars and from_chars, which ignore the locale. Parsing
// works in layers: AllDigits settles the form, ParseUnsignedDecimal adds the 64-bit range, and
// ParseNonNegativeDecimal narrows that to the signed range.
bool AllDigits(std::string_view text)
{
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    // An empty text passes the loop untouched, so it is refused here.
    return !text.empty();
}

} // namespace

std::string ShortestText(double value)
{
    TNumberBuffer buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    // to_chars writes no terminating zero; the end of the text is result.ptr.
    return std::string(buffer.data(), result.ptr);
}

std::string SignificantText(double value, int digits)
{
    TNumberBuffer buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, digits);
    return std::string(buffer.data(), result.ptr);
}

std::string FixedText(double value, int decimals)
{
    TNumberBuffer buffer{};
    // The largest double has 309 digits before the point, so with sign and point the buffer leaves
    // room for 89 decimals.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    return std::string(buffer.data(), result.ptr);
}

std::optional<uint64_t> ParseUnsignedDecimal(std::string_view text)
{
    if (!AllDigits(text))
        return std::nullopt;
    uint64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // 18446744073709551616 is all digits but one above the 64-bit maximum, so from_chars reports
    // an error.
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<int64_t> ParseNonNegativeDecimal(std::string_view text)
{
    const auto value = ParseUnsignedDecimal(text);
    // 9223372036854775808 fits the unsigned type but not int64_t, and is refused before the cast.
    if (!value || *value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return std::nullopt;
    return static_cast<int64_t>(*value);
}

} // namespace orlith
