#pragma once

// The fixture of the orlith-sim tests: a folder of the test's own for output
// files and the captured streams, and shorthands for running the tool.

#include "cli/json_object.h"
#include "tests/store/temp_folder.h"
#include "tool_process.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orlith::test
{

class ToolTest : public ::testing::Test
{
  protected:
    std::filesystem::path File(const std::string& name) const { return Temp.Get() / name; }
    std::string FileText(const std::string& name) const { return ReadBytes(File(name)); }

    TToolResult Run(const std::vector<std::string>& arguments, const TEnvironment& environment = {})
    {
        return RunTool(arguments, Temp.Get(), environment);
    }

    // Runs the tool with --json added, expects success and returns the object.
    TJsonObject RunJson(std::vector<std::string> arguments, const TEnvironment& environment = {})
    {
        arguments.push_back("--json");
        const TToolResult result = Run(arguments, environment);
        EXPECT_EQ(result.ExitStatus, 0) << result.Err;
        EXPECT_EQ(result.Err, "");
        const auto object = ParseFlatJsonObject(result.Out);
        EXPECT_TRUE(object.has_value()) << "not a JSON object: " << result.Out;
        return object.value_or(TJsonObject{});
    }

    TTempFolder Temp;
};

// Lines of a text, without their "\n".
std::vector<std::string> Lines(const std::string& text);

// The fields of one CSV line.
std::vector<std::string> Fields(const std::string& line);

} // namespace orlith::test
