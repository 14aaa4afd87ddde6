// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The part of an ensemble that one process does, whoever computes the runs:
// it finds the runs that the output file lacks and hands them out one by one,
// takes the outcome of each run as it ends (appending its line at once, so
// that a stop loses nothing done), shows the progress, and at the end writes
// the summary from the output file. It holds the output file locked from
// Prepare to its end, so that a second ensemble never writes it meanwhile.

#include "ensemble/ensemble_options.h"
#include "ensemble/grid.h"
#include "ensemble/run_log.h"
#include "headless/progress.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orlith
{

class TEnsembleCoordinator
{
  public:
    TEnsembleCoordinator(const TEnsembleOptions& options, const TEnsembleGrid& grid);

    // Opens the output file and finds the runs to do. On failure reports it
    // and returns the exit status.
    std::optional<int> Prepare();

    // How many runs the output file lacks.
    uint64_t PendingCount() const { return Pending; }
    // The index (see TEnsembleGrid::Run) of the next run that the output
    // file lacks, in grid order; nothing once every one was handed out. One
    // caller at a time.
    std::optional<uint64_t> NextRun();

    // The outcome of run `index`: its JSON line, or the reason it failed.
    void Succeeded(uint64_t index, const std::string& line);
    void Failed(uint64_t index, const std::string& reason);

    // True once the output file could not be written: no further run is
    // worth making.
    bool Broken() const { return WriteFailed; }

    // Writes the summary and returns the exit status: 0 when every run was
    // done and every output written, 1 otherwise.
    int Finish();

  private:
    void ShowProgress();

    const TEnsembleOptions& Options;
    const TEnsembleGrid& Grid;
    // The indices of the runs found in the output file, ascending, and the
    // first of them not yet passed by NextRun.
    std::vector<uint64_t> DoneRuns;
    std::size_t NextDone = 0;
    uint64_t Next = 0;
    uint64_t Pending = 0;
    std::optional<TRunLog> Log;
    std::optional<TProgressLine> Progress;
    int64_t Done = 0;
    int64_t FailedRuns = 0;
    bool WriteFailed = false;
};

// One line on standard error after the program's name.
void ReportEnsembleError(const std::string& message);

// The run's configuration and seed in words, for messages.
std::string DescribeRun(const TEnsembleRun& run);

} // namespace orlith
