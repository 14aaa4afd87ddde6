// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The share of the long randomised test runs to do, from the environment
// variable ORLITH_TEST_SCALE: a positive number such as 0.01, 1 (the full
// runs) when unset. The sanitizer run sets it to do a representative few.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace orlith::test
{

// Throws std::invalid_argument for a value that is not a positive number.
inline double TestScale()
{
    const char* text = std::getenv("ORLITH_TEST_SCALE");
    if (text == nullptr || *text == '\0')
        return 1.0;
    char* end = nullptr;
    const double scale = std::strtod(text, &end);
    if (*end != '\0' || !(scale > 0) || !std::isfinite(scale))
        throw std::invalid_argument(std::string("ORLITH_TEST_SCALE must be a positive number "
                                                "such as 0.01, not \"") +
                                    text + "\"");
    return scale;
}

// `full` times TestScale(), rounded, and at least 1.
inline int64_t ScaledCount(int64_t full)
{
    return std::max<int64_t>(1, std::llround(static_cast<double>(full) * TestScale()));
}

} // namespace orlith::test
