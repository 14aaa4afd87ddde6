// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The output file of an ensemble: one JSON line per run, appended as each run
// ends, so that whatever was done survives a stop at any moment, and read
// back to skip the runs that are already in it.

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
    // Opens `path` for appending, creating it if needed, and reads the runs in
    // it. A last line without its end of line (a write cut short when the
    // program was stopped) is removed. On failure returns nothing and sets
    // `error` to "<path>: <system's error text>".
    static std::optional<TRunLog> Open(const std::filesystem::path& path, std::string& error,
                                       std::vector<std::string>& notes);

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
