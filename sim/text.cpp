// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "sim/text.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace orlith
{
namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Length of the run of decimal digits at the start of `text`.
std::size_t DigitRun(std::string_view text)
{
    std::size_t n = 0;
    while (n < text.size() && IsDigit(text[n]))
        ++n;
    return n;
}

} // namespace

std::string FloatToText(double value, char decimalSeparator)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, 15);
    std::string text(buffer.data(), result.ptr);
    for (char& c : text)
        if (c == '.')
            c = decimalSeparator;
    return text;
}

std::string IntToText(int64_t value)
{
    return std::to_string(value);
}

std::optional<double> TextToFloat(std::string_view text, char decimalSeparator)
{
    text = TrimBlanks(text);

    // Validate the shape first: from_chars alone would take "inf", "nan" and
    // hexadecimal forms, and never a leading '+'.
    std::string plain; // the number with '.' as separator and no '+' sign
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
    {
        if (text[pos] == '-')
            plain += '-';
        ++pos;
    }
    const std::size_t integerDigits = DigitRun(text.substr(pos));
    plain += text.substr(pos, integerDigits);
    pos += integerDigits;
    std::size_t fractionDigits = 0;
    if (pos < text.size() && text[pos] == decimalSeparator)
    {
        ++pos;
        fractionDigits = DigitRun(text.substr(pos));
        plain += '.';
        plain += text.substr(pos, fractionDigits);
        pos += fractionDigits;
    }
    if (integerDigits + fractionDigits == 0)
        return std::nullopt;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E'))
    {
        plain += 'e';
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        {
            if (text[pos] == '-')
                plain += '-';
            ++pos;
        }
        const std::size_t exponentDigits = DigitRun(text.substr(pos));
        if (exponentDigits == 0)
            return std::nullopt;
        plain += text.substr(pos, exponentDigits);
        pos += exponentDigits;
    }
    if (pos != text.size())
        return std::nullopt;

    double value = 0;
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (result.ec != std::errc{} || result.ptr != plain.data() + plain.size())
        return std::nullopt; // out of range, or a form from_chars refuses
    return value;
}

std::optional<int32_t> TextToInt(std::string_view text)
{
    text = TrimBlanks(text);
    // from_chars takes a '-' but no '+'; keep the sign apart and require
    // nothing but digits after it.
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '+' || negative))
        text.remove_prefix(1);
    if (text.empty() || DigitRun(text) != text.size())
        return std::nullopt;

    int64_t magnitude = 0;
    for (char digit : text)
    {
        magnitude = magnitude * 10 + (digit - '0');
        if (magnitude > int64_t{INT32_MAX} + 1)
            return std::nullopt;
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

} // namespace orlith
