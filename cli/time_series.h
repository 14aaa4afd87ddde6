#pragma once

// The --csv time series: the header
// "cycle,collisions,interval_collisions,seconds,cycles_per_second" and one row
// per sample, each flushed at once so that the file can be watched while the
// run goes on. seconds counts from the start of the run; cycles_per_second is
// the rate over the interval since the previous row.

#include "cli/output_file.h"

#include <cstdint>

namespace orlith
{

class TTimeSeries
{
  public:
    // Writes the header.
    explicit TTimeSeries(TOutputFile& file);

    // One row: `cycle` cycles done and `collisions` counted since the scene
    // setup, `seconds` since the run began.
    void Add(int64_t cycle, int64_t collisions, double seconds);

  private:
    TOutputFile& File;
    int64_t PreviousCycle = 0;
    int64_t PreviousCollisions = 0;
    double PreviousSeconds = 0;
};

} // namespace orlith
