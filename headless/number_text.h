// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Locale-independent number texts for the tool's outputs ('.' as the decimal
// separator whatever the environment says), and strict parsing of the whole
// numbers given on the command line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orlith
{

// The shortest text that reads back as exactly `value` ("0.01", "5e-05").
std::string ShortestText(double value);

// `value` with `digits` significant digits, printf's %g style: trailing zeros
// dropped, exponent form below 1e-4 and from 10^digits.
std::string SignificantText(double value, int digits);

// `value` with exactly `decimals` digits after the point.
std::string FixedText(double value, int decimals);

// Decimal digits only (no sign, blanks, base prefix or exponent), within the
// range of the result type; anything else gives nothing.
std::optional<uint64_t> ParseUnsignedDecimal(std::string_view text);
std::optional<int64_t> ParseNonNegativeDecimal(std::string_view text);

} // namespace orlith
