// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "tool_test.h"

#include <cstdint>
#include <cstring>

namespace orlith::test
{
namespace
{

class CliState : public ToolTest
{
  protected:
    // Runs the tool with --json and its outputs named after `tag`.
    TJsonObject RunWithOutputs(std::vector<std::string> arguments, const std::string& tag)
    {
        arguments.insert(arguments.end(), {"--dump", File(tag + ".csv").string(), "--shot",
                                           File(tag + ".bmp").string()});
        return RunJson(arguments);
    }
    std::string SaveState(std::vector<std::string> arguments, const std::string& name)
    {
        arguments.insert(arguments.end(), {"--save-state", File(name).string(), "--quiet"});
        const TToolResult result = Run(arguments);
        EXPECT_EQ(result.ExitStatus, 0) << result.Err;
        return File(name).string();
    }
};

class CliStateContinues : public CliState, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(CliStateContinues, ExactlyAsOneRun)
{
    const std::vector<std::string> scene = {"--particle", GetParam(), "--seed", "2024"};
    std::vector<std::string> whole = scene;
    whole.insert(whole.end(), {"--cycles", "1000"});
    const TJsonObject once = RunWithOutputs(whole, "once");

    std::vector<std::string> first = scene;
    first.insert(first.end(), {"--cycles", "400"});
    const std::string saved = SaveState(first, "run.state");
    const TJsonObject continued =
        RunWithOutputs({"--load-state", saved, "--cycles", "600"}, "continued");

    EXPECT_EQ(FileText("continued.csv"), FileText("once.csv"));
    EXPECT_EQ(FileText("continued.bmp"), FileText("once.bmp"));
    EXPECT_GT(FileText("once.bmp").size(), 3'000'000u);
    // The report is the one of the whole run, apart from the timing.
    for (const char* key : {"particle", "free", "flux", "total", "diameter", "step",
                            "diameter_text", "step_text", "seed", "cycles", "collisions"})
    {
        ASSERT_TRUE(continued.contains(key)) << key;
        EXPECT_EQ(continued.at(key).Text, once.at(key).Text) << key;
    }
    EXPECT_EQ(once.at("cycles").Text, "1000");
    EXPECT_NE(once.at("collisions").Text, "0");
}

INSTANTIATE_TEST_SUITE_P(EveryParticle, CliStateContinues,
                         ::testing::Values("positron", "electron", "meson", "proton"));

TEST_F(CliState, CheckpointsChainThroughOneFile)
{
    const std::vector<std::string> scene = {"--particle", "electron", "--free",     "4000",
                                            "--flux",     "1000",     "--diameter", "0.03",
                                            "--step",     "0.01",     "--seed",     "5"};
    std::vector<std::string> whole = scene;
    whole.insert(whole.end(), {"--cycles", "905"});
    const TJsonObject once = RunWithOutputs(whole, "once");

    std::vector<std::string> first = scene;
    first.insert(first.end(), {"--cycles", "300"});
    const std::string state = SaveState(first, "run.state");
    // Loaded from and saved to the same file.
    SaveState({"--load-state", state, "--cycles", "303"}, "run.state");
    const TJsonObject continued =
        RunWithOutputs({"--load-state", state, "--cycles", "302"}, "continued");

    EXPECT_EQ(FileText("continued.csv"), FileText("once.csv"));
    EXPECT_EQ(FileText("continued.bmp"), FileText("once.bmp"));
    EXPECT_EQ(continued.at("collisions").Text, once.at("collisions").Text);
    EXPECT_EQ(continued.at("cycles").Text, "905");
    EXPECT_EQ(continued.at("diameter_text").Text, "0.03");
    EXPECT_EQ(continued.at("seed").Text, "5");
}

// CycleCount wraps to 0 after 2^31 - 1. The reports go on counting across
// continuations, in 64 bits, as one run would.
TEST_F(CliState, ReportsCountOnPastTheWrapOfCycleCount)
{
    const std::string state =
        SaveState({"--cycles", "2", "--free", "1000", "--flux", "0", "--seed", "6"}, "run.state");
    SetSavedCycles(state, 2147483642);

    const TJsonObject first = RunJson({"--load-state", state, "--cycles", "50", "--save-state",
                                       state, "--dump", File("first.csv").string()});
    EXPECT_EQ(first.at("cycles").Text, "2147483692");
    const TJsonObject second = RunJson({"--load-state", state, "--cycles", "10"});
    EXPECT_EQ(second.at("cycles").Text, "2147483702");

    const TToolResult summary = Run({"--load-state", state, "--cycles", "0"});
    EXPECT_NE(summary.Out.find("cycles      2147483692\n"), std::string::npos) << summary.Out;
}

TEST_F(CliState, ReportsTheLoadedScene)
{
    const std::string state = SaveState({"--particle", "meson", "--free", "2500", "--flux", "200",
                                         "--seed", "77", "--cycles", "20"},
                                        "meson.state");
    const TJsonObject report = RunJson({"--load-state", state, "--cycles", "0"});
    EXPECT_EQ(report.at("particle").Text, "3");
    EXPECT_EQ(report.at("free").Text, "2500");
    EXPECT_EQ(report.at("flux").Text, "200");
    EXPECT_EQ(report.at("total").Text, "2700");
    EXPECT_EQ(report.at("seed").Text, "77");
    EXPECT_EQ(report.at("cycles").Text, "20");
}

struct TConflict
{
    const char* Option;
    const char* Value; // nullptr for a flag
};

class CliStateConflicts : public CliState, public ::testing::WithParamInterface<TConflict>
{
};

TEST_P(CliStateConflicts, WithLoadStateAreRefused)
{
    const std::string state =
        SaveState({"--cycles", "1", "--free", "1000", "--seed", "1"}, "run.state");
    std::vector<std::string> arguments = {"--load-state", state, GetParam().Option};
    if (GetParam().Value != nullptr)
        arguments.push_back(GetParam().Value);
    arguments.insert(arguments.end(), {"--dump", File("dump.csv").string()});
    const TToolResult result = Run(arguments);
    EXPECT_EQ(result.ExitStatus, 2);
    EXPECT_NE(result.Err.find(GetParam().Option), std::string::npos) << result.Err;
    EXPECT_NE(result.Err.find("--load-state"), std::string::npos) << result.Err;
    EXPECT_EQ(result.Out, "");
    EXPECT_FALSE(std::filesystem::exists(File("dump.csv")));
}

INSTANTIATE_TEST_SUITE_P(SceneOptions, CliStateConflicts,
                         ::testing::Values(TConflict{"--particle", "proton"},
                                           TConflict{"--free", "3000"}, TConflict{"--flux", "0"},
                                           TConflict{"--diameter", "0.02"},
                                           TConflict{"--step", "0.004"}, TConflict{"--seed", "9"},
                                           TConflict{"--settings", nullptr}),
                         [](const auto& info) { return std::string(info.param.Option + 2); });

// A saved file changed by `damage`, and the reason the tool must give.
struct TBadState
{
    const char* Name;
    void (*Damage)(std::string& bytes);
    const char* Message;
};

class CliBadState : public CliState, public ::testing::WithParamInterface<TBadState>
{
};

TEST_P(CliBadState, IsRefusedAndNothingIsRunOrWritten)
{
    std::string bytes =
        ReadBytes(SaveState({"--cycles", "12", "--free", "1000", "--seed", "3"}, "good.state"));
    GetParam().Damage(bytes);
    WriteBytes(File("bad.state"), bytes);
    WriteBytes(File("dump.csv"), "earlier dump\n");

    const TToolResult result =
        Run({"--load-state", File("bad.state").string(), "--dump", File("dump.csv").string(),
             "--shot", File("shot.png").string(), "--csv", File("series.csv").string(),
             "--save-state", File("out.state").string(), "--json"});
    EXPECT_EQ(result.ExitStatus, 2);
    EXPECT_EQ(result.Out, "");
    // One line that names the file and says what is wrong with it.
    const std::string expected =
        "orlith-sim: --load-state: " + File("bad.state").string() + ": " + GetParam().Message;
    EXPECT_EQ(result.Err.substr(0, expected.size()), expected);
    EXPECT_EQ(Lines(result.Err).size(), 1u) << result.Err;
    EXPECT_EQ(FileText("dump.csv"), "earlier dump\n");
    for (const char* name : {"shot.png", "series.csv", "out.state"})
        EXPECT_FALSE(std::filesystem::exists(File(name))) << name;
}

void SetWord(std::string& bytes, std::size_t at, uint32_t value)
{
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

INSTANTIATE_TEST_SUITE_P(
    EveryFault, CliBadState,
    ::testing::Values(
        TBadState{"Truncated", [](std::string& b) { b.resize(b.size() - 10); }, "truncated: "},
        TBadState{"Damaged", [](std::string& b) { b[b.size() - 100] ^= 1; },
                  "damaged: the CRC-32 of its content does not match"},
        TBadState{"OtherVersion", [](std::string& b) { SetWord(b, 8, 7); },
                  "format version 7; this program reads versions 1 to 2"},
        TBadState{"OtherByteOrder", [](std::string& b) { SetWord(b, 12, 0x04030201); },
                  "written on a machine of the other byte order, which this one cannot read"},
        TBadState{"NoStateFile", [](std::string& b) { b = "20000\n0.01\n0.002\n500\n1\n"; },
                  "not an Orlith state file"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(CliState, ReportsAFileThatIsNotThere)
{
    const TToolResult result = Run({"--load-state", File("none.state").string()});
    EXPECT_EQ(result.ExitStatus, 2);
    EXPECT_EQ(result.Err, "orlith-sim: --load-state: " + File("none.state").string() +
                              ": No such file or directory\n");
}

TEST_F(CliState, AStateThatCannotBeSavedIsFoundBeforeTheRun)
{
    const TToolResult result =
        Run({"--cycles", "100000000", "--save-state", File("missing/run.state").string(), "--dump",
             File("dump.csv").string()});
    EXPECT_EQ(result.ExitStatus, 1);
    EXPECT_EQ(result.Err, "orlith-sim: " + File("missing/run.state").string() +
                              ": No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists(File("dump.csv")));

    const TToolResult same =
        Run({"--cycles", "1", "--save-state", File("x").string(), "--csv", File("x").string()});
    EXPECT_EQ(same.ExitStatus, 2);
    EXPECT_EQ(same.Err, "orlith-sim: --csv and --save-state name the same file\n");
}

} // namespace
} // namespace orlith::test
