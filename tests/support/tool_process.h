// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Runs the real orlith-sim binary, or another of the programs, for the
// tests: arguments in, standard output, standard error and exit status out.
// Each run gets a home folder of its own (so a user's real settings are never
// read) and SIGINT at its default, whatever the test runner had.

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace orlith::test
{

struct TToolResult
{
    int ExitStatus = -1; // -1 when the process ended by a signal
    int Signal = 0;      // the signal that ended it, if any
    std::string Out;
    std::string Err;
};

// Environment variables to set (a value) or to remove (nothing) for a run.
using TEnvironment = std::map<std::string, std::optional<std::string>>;

// One run of the tool, started at construction.
class TToolProcess
{
  public:
    // `folder` receives the captured output; `environment` changes the test's
    // own environment. `stderrFd` and `stdoutFd`, when not -1, are handed to
    // the tool as its standard error and output instead of files (a terminal,
    // a pipe, a full device). `program` is run instead of orlith-sim when
    // given.
    TToolProcess(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                 const TEnvironment& environment = {}, int stderrFd = -1,
                 const std::filesystem::path& program = {}, int stdoutFd = -1);
    TToolProcess(const TToolProcess&) = delete;
    TToolProcess& operator=(const TToolProcess&) = delete;
    // Kills a process that is still running.
    ~TToolProcess();

    pid_t Pid() const { return Process; }
    // True once the process has ended (it is then reaped, see Wait).
    bool HasEnded();
    // Waits for the end and collects the result.
    TToolResult Wait();
    // The same, but kills the process and returns nothing when it has not
    // ended within `limit`: a bound that keeps a faulty tool from hanging a
    // test, not a timing requirement.
    std::optional<TToolResult> WaitAtMost(std::chrono::seconds limit);

  private:
    void Collect(int status);

    std::filesystem::path OutFile;
    std::filesystem::path ErrFile;
    bool ErrToFile;
    bool OutToFile;
    pid_t Process = -1;
    std::optional<TToolResult> Result;
};

// Runs the tool (or `program`) to its end in `folder`.
TToolResult RunTool(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                    const TEnvironment& environment = {},
                    const std::filesystem::path& program = {});

// The path of the tool under test.
std::filesystem::path ToolPath();

} // namespace orlith::test
