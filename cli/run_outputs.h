// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The output files of a run: --dump, --shot, --csv, --video, --density,
// --density-csv, --save-state and --trajectory, each a TOutputFile. All of them are opened
// before any work is done, so that one that cannot be created is reported
// first; none replaces its file before the run is over.
// Two options that name one file are refused (devices such as /dev/null may
// take several).

#include "cli/console.h"
#include "cli/options.h"
#include "store/output_file.h"

#include <array>
#include <atomic>
#include <optional>
#include <string>

namespace orlith
{

class TRunOutputs
{
  public:
    // Failures are reported on `console`.
    explicit TRunOutputs(const TConsole& console) : Console(console) {}

    // Opens the outputs that `options` asks for, and says which temporary
    // files of killed runs it removed. An output to a FIFO waits for its
    // reader until `stop` is set. On failure reports one line and returns the
    // exit status: 1 when a file cannot be opened, 2 when two options name
    // the same file, 128 + the signal's number when `stop` was set while a
    // FIFO waited. Nothing is changed then.
    std::optional<int> Open(const TOptions& options, const std::atomic<bool>& stop);

    // The files asked for; nullptr for an output that was not.
    TOutputFile* Dump() { return File(DumpSlot); }
    TOutputFile* Shot() { return File(ShotSlot); }
    TOutputFile* Csv() { return File(CsvSlot); }
    TOutputFile* Video() { return File(VideoSlot); }
    TOutputFile* Density() { return File(DensitySlot); }
    TOutputFile* DensityCsv() { return File(DensityCsvSlot); }
    TOutputFile* SavedState() { return File(StateSlot); }
    TOutputFile* Trajectory() { return File(TrajectorySlot); }

    // Gives up every output before the run, leaving every earlier file as it
    // was. Reports `message` and returns `status`.
    int Abandon(const std::string& message, int status) { return Fail(message, status); }

    // Commits every file. Reports each one that was not written in full (its
    // earlier file is then left as it was) and returns false if there was any.
    bool Commit();

  private:
    struct TSlot
    {
        const char* Option;
        std::optional<TOutputFile> File;
    };
    static constexpr std::size_t DumpSlot = 0;
    static constexpr std::size_t ShotSlot = 1;
    static constexpr std::size_t CsvSlot = 2;
    static constexpr std::size_t VideoSlot = 3;
    static constexpr std::size_t DensitySlot = 4;
    static constexpr std::size_t DensityCsvSlot = 5;
    static constexpr std::size_t StateSlot = 6;
    static constexpr std::size_t TrajectorySlot = 7;

    TOutputFile* File(std::size_t slot) { return Slots[slot].File ? &*Slots[slot].File : nullptr; }
    int Fail(const std::string& message, int status);

    const TConsole& Console;
    std::array<TSlot, 8> Slots{{{"--dump", {}},
                                {"--shot", {}},
                                {"--csv", {}},
                                {"--video", {}},
                                {"--density", {}},
                                {"--density-csv", {}},
                                {"--save-state", {}},
                                {"--trajectory", {}}}};
};

} // namespace orlith
