// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The output file of an ensemble: one JSON line per run, appended as each run
// ends, so that whatever was done survives a stop at any moment, and read
// back to skip the runs that are already in it. It is held locked while it is
// open, so that no second ensemble reads, cuts or appends to it meanwhile.

#include "ensemble/run_record.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orlith
{

// The records of the lines of `text`; `notes` receives one line for each line
// that is no record.
std::vector<TRunRecord> ParseRunLog(std::string_view text, const std::filesystem::path& path,
                                    std::vector<std::string>& notes);

class TRunLog
{
  public:
    // Opens `path` for appending, creating it if needed, locks it and reads
    // the runs in it. A last line without its end of line that is a run's
    // line cut short (by a stop while it was written) is removed. On failure
    // returns nothing, sets `error` to "<path>: <what is wrong>" and `status`
    // to the exit status, leaving the file as it was: 1 when the file cannot
    // be opened, read or cut, or another process holds it (a second
    // ensemble); 2 when it is not a run log: it has lines and none of them is
    // a run, or its last line has no end of line and is not a run's line.
    static std::optional<TRunLog> Open(const std::filesystem::path& path, std::string& error,
                                       int& status, std::vector<std::string>& notes);

    TRunLog(TRunLog&& other) noexcept;
    TRunLog& operator=(TRunLog&&) = delete;
    TRunLog(const TRunLog&) = delete;
    TRunLog& operator=(const TRunLog&) = delete;
    ~TRunLog();

    const std::vector<TRunRecord>& Records() const { return Found; }

    // Appends one line (ending in "\n") in a single write.
    bool Append(const std::string& line, std::string& error);

  private:
    TRunLog(std::filesystem::path path, int fd, std::vector<TRunRecord> found);

    std::filesystem::path Path;
    int Fd;
    std::vector<TRunRecord> Found;
};

} // namespace orlith
