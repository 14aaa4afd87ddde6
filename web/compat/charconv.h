// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// std::to_chars and std::from_chars for double, which the C++ library of
// Debian's Emscripten (libc++ 13) does not have yet, built on the C library's
// printf and strtod, which are exact. Included before every source of the web
// build, and a no-op with a library that has them.
//
// The shortest form follows the standard's rule: the fewest significant
// digits that read back as the same double (the closest such digits), written
// as printf's %f or %e would write them, whichever is shorter, %f on a tie.

#include <charconv>
#include <version>

#if !defined(__cpp_lib_to_chars)
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std
{
namespace orlith_compat
{

inline to_chars_result Copy(char* first, char* last, const char* text, size_t length)
{
    if (static_cast<size_t>(last - first) < length)
        return {last, errc::value_too_large};
    memcpy(first, text, length);
    return {first + length, errc{}};
}

inline to_chars_result Printed(char* first, char* last, const char* format, int precision,
                               double value)
{
    char text[400];
    const int length = snprintf(text, sizeof text, format, precision, value);
    if (length < 0 || static_cast<size_t>(length) >= sizeof text)
        return {last, errc::value_too_large};
    return Copy(first, last, text, static_cast<size_t>(length));
}

inline to_chars_result Shortest(char* first, char* last, double value)
{
    if (!isfinite(value) || value == 0)
        return Printed(first, last, "%.*g", 1, value);
    // The fewest digits that read back exactly; printf rounds correctly, so
    // these are also the closest digits of that count.
    char scientific[64];
    int digits = 1;
    for (; digits < 17; ++digits)
    {
        snprintf(scientific, sizeof scientific, "%.*e", digits - 1, value);
        if (strtod(scientific, nullptr) == value)
            break;
    }
    snprintf(scientific, sizeof scientific, "%.*e", digits - 1, value);

    // Sign, digits and exponent of d.ddde±XX.
    const bool negative = scientific[0] == '-';
    const char* p = scientific + (negative ? 1 : 0);
    string mantissa;
    for (; *p != 'e'; ++p)
        if (*p != '.')
            mantissa += *p;
    const int exponent = atoi(p + 1);

    string fixed = negative ? "-" : "";
    const int count = static_cast<int>(mantissa.size());
    if (exponent >= count - 1)
        fixed += mantissa + string(static_cast<size_t>(exponent - (count - 1)), '0');
    else if (exponent >= 0)
        fixed += mantissa.substr(0, static_cast<size_t>(exponent + 1)) + "." +
                 mantissa.substr(static_cast<size_t>(exponent + 1));
    else
        fixed += "0." + string(static_cast<size_t>(-exponent - 1), '0') + mantissa;

    const size_t scientificLength = strlen(scientific);
    if (fixed.size() <= scientificLength)
        return Copy(first, last, fixed.data(), fixed.size());
    return Copy(first, last, scientific, scientificLength);
}

} // namespace orlith_compat

inline to_chars_result to_chars(char* first, char* last, double value)
{
    return orlith_compat::Shortest(first, last, value);
}

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision)
{
    switch (format)
    {
    case chars_format::fixed:
        return orlith_compat::Printed(first, last, "%.*f", precision, value);
    case chars_format::scientific:
        return orlith_compat::Printed(first, last, "%.*e", precision, value);
    case chars_format::general:
        return orlith_compat::Printed(first, last, "%.*g", precision, value);
    default:
        return orlith_compat::Printed(first, last, "%.*a", precision, value);
    }
}

// Decimal forms only (chars_format::general), as the sources use it: a
// leading '-', digits with at most one '.', an optional exponent; the
// longest such start of the text is read. A result too large for a double,
// or too small for anything but zero, is out of range; a subnormal one is
// kept, as libstdc++ and libc++ keep it.
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general)
{
    const char* p = first;
    if (p != last && *p == '-')
        ++p;
    if (p == last || !(isdigit(static_cast<unsigned char>(*p)) || *p == '.'))
        return {first, errc::invalid_argument};
    // Only the characters of a decimal form, so that strtod reads no
    // hexadecimal, "inf" or "nan" that from_chars would not.
    const char* end = p;
    while (end != last && (isdigit(static_cast<unsigned char>(*end)) || *end == '.' ||
                           *end == 'e' || *end == 'E' || *end == '+' || *end == '-'))
        ++end;
    const string text(first, end);
    char* stop = nullptr;
    errno = 0;
    const double parsed = strtod(text.c_str(), &stop);
    if (stop == text.c_str())
        return {first, errc::invalid_argument};
    const char* read = first + (stop - text.c_str());
    if (errno == ERANGE && (parsed == 0 || isinf(parsed)))
        return {read, errc::result_out_of_range};
    value = parsed;
    return {read, errc{}};
}

} // namespace std
#endif
