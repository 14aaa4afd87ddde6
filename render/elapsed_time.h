// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The Time field of the statistics: whole seconds since the start of a run,
// shown as seconds below a minute and as minutes and seconds from then on.

#include <cstdint>
#include <string>

namespace orlith
{

// Whole seconds from `startDays` to `nowDays` (date-times in days, as
// NowInDays gives them), truncated toward zero. A span beyond the 32-bit
// range is clamped to it.
int32_t ElapsedSeconds(double startDays, double nowDays);

// "42" below a minute; from a minute on, minutes, " : " and two-digit seconds:
// "1 : 01", "59 : 59", "60 : 00". Minutes are not carried into hours.
std::string ElapsedTimeText(int32_t seconds);

} // namespace orlith
