#pragma once

// The current date and time as the engine keeps it in StartTime: fractional
// days since 1970-01-01 00:00 UTC, from the system clock. Only the difference
// of two such values is ever used (the elapsed time of a run); a double holds
// today's values to well under a millisecond.

#include <chrono>
#include <ratio>

namespace orlith
{

inline double NowInDays()
{
    using TDays = std::chrono::duration<double, std::ratio<86400>>;
    return std::chrono::duration_cast<TDays>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace orlith
