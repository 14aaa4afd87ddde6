// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The --csv time series: the header
// "cycle,collisions,interval_collisions,seconds,cycles_per_second,
// collisions_per_cycle" and one row per sample, and a closing row for the
// last cycle done. Each row is flushed at once, so that the file can be
// watched under its temporary name while the run goes on, and so that a write
// error shows at once: the run then stops. seconds counts from the start of
// the run; cycles_per_second and collisions_per_cycle are the rates over the
// interval since the previous row.

#include "store/output_file.h"

#include <cstdint>

namespace orlith
{

class TTimeSeries
{
  public:
    // Writes the header.
    explicit TTimeSeries(TOutputFile& file);

    // One row: `cycle` cycles done and `collisions` counted since the scene
    // setup, `seconds` since the run began. False once a write has failed.
    bool Add(int64_t cycle, int64_t collisions, double seconds);
    // The closing row, unless the last row already was for `cycle`.
    void Finish(int64_t cycle, int64_t collisions, double seconds);
    // True once a write has failed; the failure is reported when the file is
    // committed.
    bool Failed() const { return File.Failed(); }

  private:
    TOutputFile& File;
    bool HasRows = false;
    int64_t PreviousCycle = 0;
    int64_t PreviousCollisions = 0;
    double PreviousSeconds = 0;
};

} // namespace orlith
