// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The --trajectory output of a run: a sample of every point as the run
// begins and after every K cycles of it, written by HDF5 into the output's
// file (saved/trajectory_file.h), so that the file keeps the promise of every
// output: replaced only when complete. A sample that cannot be written stops
// the run, as a time series row does; the failure is reported when the
// outputs are committed.

#include "headless/headless_simulation.h"
#include "saved/trajectory_file.h"
#include "store/output_file.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orlith
{

class TTrajectoryOutput
{
  public:
    // Starts the trajectory of `simulation` in `file`, every `every` cycles,
    // with its first sample. False, with the reason in `error`, when the file
    // cannot be made: a pipe or a device cannot hold an HDF5 file.
    bool Start(TOutputFile& file, const THeadlessSimulation& simulation, int64_t every,
               std::string& error);

    // To be called after each chunk of the run with the cycles it has done:
    // a sample when they are a multiple of K. False once a sample has failed.
    bool AfterCycles(const THeadlessSimulation& simulation, int64_t cyclesDone);

    // Closes the file, once, before the outputs are committed.
    void Finish();

    // Samples written, for the report.
    int64_t Samples() const { return Writer ? Writer->Samples() : 0; }

  private:
    TOutputFile* File = nullptr;
    std::unique_ptr<TTrajectoryWriter> Writer;
    int64_t Every = 0;
    int64_t CyclesBefore = 0; // of a loaded run, so that samples count from the scene setup
};

} // namespace orlith
