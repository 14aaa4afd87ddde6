// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "cli/time_series.h"

#include "headless/number_text.h"

#include <string>

namespace orlith
{

TTimeSeries::TTimeSeries(TOutputFile& file) : File(file)
{
    File.Write("cycle,collisions,interval_collisions,seconds,cycles_per_second,"
               "collisions_per_cycle\n");
    File.Flush();
}

bool TTimeSeries::Add(int64_t cycle, int64_t collisions, double seconds)
{
    const double interval = seconds - PreviousSeconds;
    const int64_t cycles = cycle - PreviousCycle;
    const int64_t intervalCollisions = collisions - PreviousCollisions;
    const double rate = interval > 0 ? static_cast<double>(cycles) / interval : 0.0;
    const double perCycle =
        cycles > 0 ? static_cast<double>(intervalCollisions) / static_cast<double>(cycles) : 0.0;
    File.Write(std::to_string(cycle) + ',' + std::to_string(collisions) + ',' +
               std::to_string(intervalCollisions) + ',' + FixedText(seconds, 6) + ',' +
               FixedText(rate, 3) + ',' + FixedText(perCycle, 3) + '\n');
    File.Flush();
    PreviousCycle = cycle;
    PreviousCollisions = collisions;
    PreviousSeconds = seconds;
    HasRows = true;
    return !Failed();
}

void TTimeSeries::Finish(int64_t cycle, int64_t collisions, double seconds)
{
    if (!HasRows || cycle != PreviousCycle)
        Add(cycle, collisions, seconds);
}

} // namespace orlith
