// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The current date and time as the engine keeps it in StartTime: fractional
// days since 1970-01-01 00:00 UTC, from the system clock. Only the difference
// of two such values is ever used (the elapsed time of a run); a double holds
// today's values to well under a millisecond.

#include <chrono>
#include <cstdint>
#include <ratio>

namespace orlith
{

inline double NowInDays()
{
    using TDays = std::chrono::duration<double, std::ratio<86400>>;
    return std::chrono::duration_cast<TDays>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A seed for the random source from the clock: nanoseconds since the epoch,
// cut to 53 bits so that a reported seed survives readers that hold numbers
// as doubles (JSON).
inline uint64_t ClockSeed()
{
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return static_cast<uint64_t>(nanoseconds.count()) & ((uint64_t{1} << 53) - 1);
}

} // namespace orlith
