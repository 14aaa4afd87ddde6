// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "tests/support/video_probe.h"
#include "tool_test.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <ostream>
#include <stb/stb_image.h>
#include <thread>

namespace orlith::test
{
namespace
{

using CliRecording = ToolTest;

// A run of 100 cycles redraws the field ten times (after cycles 2, 12, ...,
// 92): with a frame every 10 cycles the video holds the scene as set up and
// ten more frames, with a frame every 30 cycles the setup and three more.
TEST_F(CliRecording, VideoHoldsTheSetupAndAFrameEveryKCycles)
{
    for (const auto& [every, frames] : {std::pair{"10", 11}, std::pair{"30", 4}})
    {
        const std::string name = std::string("run-") + every + ".mp4";
        const TJsonObject json = RunJson({"--particle", "proton", "--cycles", "100", "--seed", "3",
                                          "--video", File(name).string(), "--frame-every", every});
        EXPECT_EQ(json.at("video_frames").Text, std::to_string(frames));

        const std::optional<TVideoProbe> probe = ProbeVideo(File(name));
        ASSERT_TRUE(probe.has_value()) << name;
        EXPECT_EQ(probe->Codec, "h264");
        EXPECT_EQ(probe->PixelFormat, "yuv420p");
        EXPECT_EQ(probe->Width, 1000);
        EXPECT_EQ(probe->Height, 1000);
        EXPECT_EQ(probe->Packets, frames);
        EXPECT_EQ(probe->Frames, frames);
    }
}

// An MP4 file has its index (moov) before the frames (mdat), so that a
// browser plays it while it loads, and still holds every frame.
TEST_F(CliRecording, AnMp4FileHasItsIndexBeforeItsFrames)
{
    const TJsonObject json = RunJson({"--particle", "meson", "--cycles", "200", "--seed", "6",
                                      "--video", File("run.mp4").string()});
    EXPECT_TRUE(Mp4IndexBeforeFrames(File("run.mp4")));
    const std::optional<TVideoProbe> probe = ProbeVideo(File("run.mp4"));
    ASSERT_TRUE(probe.has_value());
    EXPECT_EQ(probe->Frames, std::stoll(json.at("video_frames").Text));
}

// Recording changes nothing of the run: the same seed gives the same counts,
// dump and picture with or without a video and a density map.
TEST_F(CliRecording, LeavesTheResultsOfTheRunAsTheyAre)
{
    const std::vector<std::string> run{"--free", "3000", "--cycles", "120", "--seed", "8"};
    std::vector<std::string> plain = run;
    plain.insert(plain.end(),
                 {"--dump", File("plain.csv").string(), "--shot", File("plain.png").string()});
    std::vector<std::string> recorded = run;
    recorded.insert(recorded.end(),
                    {"--dump", File("recorded.csv").string(), "--shot",
                     File("recorded.png").string(), "--video", File("run.webm").string(),
                     "--density", File("density.png").string()});
    const TJsonObject a = RunJson(plain);
    const TJsonObject b = RunJson(recorded);
    EXPECT_EQ(a.at("collisions").Text, b.at("collisions").Text);
    EXPECT_TRUE(FileText("plain.csv") == FileText("recorded.csv"));
    EXPECT_TRUE(FileText("plain.png") == FileText("recorded.png"));
    EXPECT_EQ(ProbeVideo(File("run.webm")).value_or(TVideoProbe{}).Codec, "vp9");
}

// Every granule is somewhere in the world at every sample: the counts add up
// to the samples times the granules. 205 cycles redraw 21 times (after cycles
// 2, 12, ..., 202).
TEST_F(CliRecording, DensityCountsEveryGranuleAtEverySample)
{
    const TJsonObject json =
        RunJson({"--particle", "electron", "--free", "2000", "--cycles", "205", "--seed", "4",
                 "--density", File("map.png").string(), "--density-size", "200", "--density-csv",
                 File("map.csv").string()});
    EXPECT_EQ(json.at("density_samples").Text, "21");

    const std::vector<std::string> lines = Lines(FileText("map.csv"));
    ASSERT_EQ(lines.size(), 200u);
    uint64_t total = 0;
    for (const std::string& line : lines)
    {
        const std::vector<std::string> counts = Fields(line);
        ASSERT_EQ(counts.size(), 200u);
        for (const std::string& count : counts)
            total += std::stoull(count);
    }
    EXPECT_EQ(total, 21u * 2000u);

    int width = 0;
    int height = 0;
    int channels = 0;
    ASSERT_EQ(stbi_info(File("map.png").c_str(), &width, &height, &channels), 1);
    EXPECT_EQ(width, 200 + 170);
    EXPECT_EQ(height, 200);
    EXPECT_EQ(channels, 3);
}

struct TBadOption
{
    std::vector<std::string> Arguments;
    const char* Message;
};

void PrintTo(const TBadOption& c, std::ostream* out)
{
    for (const std::string& argument : c.Arguments)
        *out << argument << ' ';
}

class CliRecordingOptions : public ToolTest, public ::testing::WithParamInterface<TBadOption>
{
};

TEST_P(CliRecordingOptions, RefusesABadValueWithStatus2AndRunsNothing)
{
    std::vector<std::string> arguments = GetParam().Arguments;
    arguments.insert(arguments.end(), {"--dump", File("dump.csv").string()});
    const TToolResult result = Run(arguments);
    EXPECT_EQ(result.ExitStatus, 2);
    EXPECT_EQ(result.Err, std::string("orlith-sim: ") + GetParam().Message + " (see --help)\n");
    EXPECT_FALSE(std::filesystem::exists(File("dump.csv")));
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliRecordingOptions,
    ::testing::Values(
        TBadOption{{"--video", "run.avi"}, "--video: 'run.avi' must end in .mp4 or .webm"},
        TBadOption{{"--frame-every", "15"},
                   "--frame-every: '15' is not a whole number of cycles that is a multiple of 10 "
                   "(the field is redrawn every tenth cycle)"},
        TBadOption{{"--frame-every", "0"},
                   "--frame-every: '0' is not a whole number of cycles that is a multiple of 10 "
                   "(the field is redrawn every tenth cycle)"},
        TBadOption{{"--density", "map.bmp"}, "--density: 'map.bmp' must end in .png"},
        TBadOption{{"--density-size", "99"},
                   "--density-size: '99' is not a whole number from 100 to 4000"},
        TBadOption{{"--density-size", "4001"},
                   "--density-size: '4001' is not a whole number from 100 to 4000"}));

// A video that cannot be created is found before the run, and the other
// outputs are not left behind.
TEST_F(CliRecording, AnUnwritableVideoStopsTheRunBeforeItStarts)
{
    const TToolResult result = Run({"--cycles", "100000000", "--dump", File("dump.csv").string(),
                                    "--video", File("missing/run.mp4").string()});
    EXPECT_EQ(result.ExitStatus, 1);
    EXPECT_EQ(result.Err,
              "orlith-sim: " + File("missing/run.mp4").string() + ": No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists(File("dump.csv")));
}

// Ctrl-C ends the video cleanly with the frames recorded so far.
TEST_F(CliRecording, InterruptFinishesTheVideoWithTheFramesSoFar)
{
    TToolProcess process({"--free", "2000", "--flux", "0", "--cycles", "1000000000", "--json",
                          "--every", "10", "--csv", File("series.csv").string(), "--video",
                          File("run.mp4").string(), "--density", File("map.png").string()},
                         Temp.Get());
    // The series goes to its temporary file until the run ends; a few rows
    // there show that the run is under way.
    const auto rowsSoFar = [this]
    {
        for (const auto& entry : std::filesystem::directory_iterator(Temp.Get()))
        {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("series.csv") && name != "series.csv")
                return Lines(ReadBytes(entry.path())).size();
        }
        return std::size_t{0};
    };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!process.HasEnded() && rowsSoFar() < 4 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(process.HasEnded()) << process.Wait().Err;
    ASSERT_GE(rowsSoFar(), 4u) << "no rows of the series appeared in its temporary file";
    ASSERT_EQ(::kill(process.Pid(), SIGINT), 0);
    const TToolResult result = process.Wait();

    EXPECT_EQ(result.ExitStatus, 130);
    const auto json = ParseFlatJsonObject(result.Out);
    ASSERT_TRUE(json.has_value()) << result.Out;
    const int64_t cycles = std::stoll(json->at("cycles").Text);
    // The setup, then one frame per redraw: after cycles 2, 12, 22 ...
    EXPECT_EQ(std::stoll(json->at("video_frames").Text), 1 + (cycles + 8) / 10);
    const std::optional<TVideoProbe> probe = ProbeVideo(File("run.mp4"));
    ASSERT_TRUE(probe.has_value());
    EXPECT_EQ(probe->Packets, std::stoll(json->at("video_frames").Text));
    EXPECT_EQ(probe->Frames, probe->Packets);
    EXPECT_TRUE(std::filesystem::exists(File("map.png")));
}

} // namespace
} // namespace orlith::test
