// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The fixture of the orlith-sim tests: a folder of the test's own for output
// files, and shorthands for running the tool. Run runs it in the test's own
// process, through the library, with its two streams captured; the tests of
// what only a process shows (signals, terminals, pipes, limits, exit
// statuses) start the real binary with TToolProcess.

#include "cli/options.h"
#include "headless/json_object.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tool_process.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orlith::test
{

// One run of RunOrlithSim in this process, in `folder`, with `environment`
// changed as TToolProcess changes it for a process: HOME is `folder`/home
// unless named. Standard output goes to `out` when given (a full device),
// else it is captured like the error stream.
TToolResult RunInProcess(const std::vector<std::string>& arguments,
                         const std::filesystem::path& folder, const TEnvironment& environment = {},
                         std::FILE* out = nullptr);

// The command line `arguments` (after the program's name) as ParseCommandLine
// reads it, with what it printed.
struct TParsedLine
{
    TCommandLine Line;
    std::string Out;
    std::string Err;
};
TParsedLine ParseArguments(const std::vector<std::string>& arguments);

class ToolTest : public ::testing::Test
{
  protected:
    std::filesystem::path File(const std::string& name) const { return Temp.Get() / name; }
    std::string FileText(const std::string& name) const { return ReadBytes(File(name)); }

    TToolResult Run(const std::vector<std::string>& arguments, const TEnvironment& environment = {})
    {
        return RunInProcess(arguments, Temp.Get(), environment);
    }

    // Runs the tool with --json added, expects success with `err` on the
    // error stream (the corrections of the parameter texts) and returns the
    // object.
    TJsonObject RunJson(std::vector<std::string> arguments, const TEnvironment& environment = {},
                        const std::string& err = "")
    {
        arguments.push_back("--json");
        const TToolResult result = Run(arguments, environment);
        EXPECT_EQ(result.ExitStatus, 0) << result.Err;
        EXPECT_EQ(result.Err, err);
        const auto object = ParseFlatJsonObject(result.Out);
        EXPECT_TRUE(object.has_value()) << "not a JSON object: " << result.Out;
        return object.value_or(TJsonObject{});
    }

    TTempFolder Temp;
};

// Makes the state file at `path` the one its run would have saved after
// `cycles` cycles since its scene setup, CycleCount wrapped as the engine
// wraps it; the rest stays as it was.
void SetSavedCycles(const std::filesystem::path& path, int64_t cycles);

// Lines of a text, without their "\n".
std::vector<std::string> Lines(const std::string& text);

// The fields of one CSV line.
std::vector<std::string> Fields(const std::string& line);

} // namespace orlith::test
