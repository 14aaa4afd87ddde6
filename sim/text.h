// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Text conversions of the parameter and statistics fields. They behave like a
// desktop locale's standard conversions, parametrised by its decimal separator,
// and are independent of the C/C++ global locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orlith
{

// Float to text: general format with at most 15 significant digits and no
// trailing zeros (0.0006, not 0.0006000000000000001; 0.01 as "0.01").
std::string FloatToText(double value, char decimalSeparator);

// Integer to text: plain decimal digits, no group separators.
std::string IntToText(int64_t value);

// Text to float: [sign] digits [separator digits] [e|E [sign] digits], with at
// least one digit in the mantissa, and surrounding blanks (space, tab) allowed.
// Anything else, or a magnitude beyond the double range, is refused.
std::optional<double> TextToFloat(std::string_view text, char decimalSeparator);

// Text to integer: [sign] decimal digits within the signed 32-bit range, with
// surrounding blanks allowed. The empty text, fractions and words are refused.
std::optional<int32_t> TextToInt(std::string_view text);

} // namespace orlith
