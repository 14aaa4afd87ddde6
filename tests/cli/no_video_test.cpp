// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// orlith-sim built without the video encoder (ORLITH_BUILD_VIDEO off): a
// video is refused like a bad option, before anything runs.

#include "tests/cli/tool_test.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace orlith::test
{
namespace
{

class CliWithoutVideo : public ToolTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(CliWithoutVideo, RefusesAVideoWithStatus2AndRunsNothing)
{
    const std::string video = File(GetParam()).string();
    const TToolResult result = Run({"--video", video, "--dump", File("dump.csv").string()});
    EXPECT_EQ(result.ExitStatus, 2);
    EXPECT_EQ(result.Err, "orlith-sim: --video: '" + video +
                              "' cannot be recorded: this orlith-sim was built without video "
                              "(see --help)\n");
    EXPECT_EQ(result.Out, "");
    EXPECT_FALSE(std::filesystem::exists(video));
    EXPECT_FALSE(std::filesystem::exists(File("dump.csv")));
}

INSTANTIATE_TEST_SUITE_P(Cli, CliWithoutVideo, ::testing::Values("run.mp4", "run.webm"));

} // namespace
} // namespace orlith::test
