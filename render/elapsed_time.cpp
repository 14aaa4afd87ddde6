// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "render/elapsed_time.h"

#include "sim/text.h"

#include <cmath>
#include <limits>

namespace orlith
{

int32_t ElapsedSeconds(double startDays, double nowDays)
{
    constexpr double SecondsPerDay = 86400;
    const double seconds = std::trunc((nowDays - startDays) * SecondsPerDay);
    // Converting a value outside the target range would be undefined; a clock
    // that jumps by decades is shown at the limit instead.
    if (!(seconds >= std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (seconds > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(seconds);
}

std::string ElapsedTimeText(int32_t seconds)
{
    if (seconds < 60)
        return IntToText(seconds);
    const int32_t minutes = seconds / 60;
    const int32_t rest = seconds % 60;
    return IntToText(minutes) + (rest < 10 ? " : 0" : " : ") + IntToText(rest);
}

} // namespace orlith
