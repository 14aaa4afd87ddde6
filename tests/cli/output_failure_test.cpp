#include "tool_test.h"

#include <ostream>

namespace orlith::test
{
namespace
{

namespace fs = std::filesystem;

// An output that cannot be created: found before the run, reported with the
// system's error text, exit status 1.
struct TUnwritableCase
{
    const char* Name;
    const char* Option;
    const char* FileName; // below the test's folder
    const char* SystemText;
};

void PrintTo(const TUnwritableCase& c, std::ostream* out)
{
    *out << c.Name;
}

class CliUnwritableOutput : public ToolTest, public ::testing::WithParamInterface<TUnwritableCase>
{
};

TEST_P(CliUnwritableOutput, IsReportedBeforeTheRunWithStatus1)
{
    const TUnwritableCase& c = GetParam();
    fs::create_directory(File("folder.png"));
    fs::create_directory(File("folder.csv"));
    const std::string path = File(c.FileName).string();

    const TToolResult result = Run({"--cycles", "1000000", c.Option, path});

    EXPECT_EQ(result.ExitStatus, 1);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, "orlith-sim: " + path + ": " + c.SystemText + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliUnwritableOutput,
    ::testing::Values(TUnwritableCase{"DumpInMissingFolder", "--dump", "missing/dump.csv",
                                      "No such file or directory"},
                      TUnwritableCase{"ShotInMissingFolder", "--shot", "missing/field.bmp",
                                      "No such file or directory"},
                      TUnwritableCase{"CsvInMissingFolder", "--csv", "missing/series.csv",
                                      "No such file or directory"},
                      TUnwritableCase{"DumpIsAFolder", "--dump", "folder.csv", "Is a directory"},
                      TUnwritableCase{"ShotIsAFolder", "--shot", "folder.png", "Is a directory"},
                      TUnwritableCase{"CsvIsAFolder", "--csv", "folder.csv", "Is a directory"}));

using CliOutputs = ToolTest;

// One output that cannot be created stops the run without harming the others:
// an existing file keeps its contents, a new one is not left behind.
TEST_F(CliOutputs, AFailedOutputLeavesTheOtherFilesAsTheyWere)
{
    WriteBytes(File("old.csv"), "previous results\n");

    const TToolResult result =
        Run({"--dump", File("old.csv").string(), "--shot", File("new.png").string(), "--csv",
             File("missing/series.csv").string()});

    EXPECT_EQ(result.ExitStatus, 1);
    EXPECT_EQ(FileText("old.csv"), "previous results\n");
    EXPECT_FALSE(fs::exists(File("new.png")));
}

TEST_F(CliOutputs, TwoOptionsNamingOneFileAreBadInput)
{
    WriteBytes(File("kept.csv"), "kept\n");

    const TToolResult result = Run(
        {"--dump", File("kept.csv").string(), "--csv", (Temp.Get() / "." / "kept.csv").string()});

    EXPECT_EQ(result.ExitStatus, 2);
    EXPECT_EQ(result.Err, "orlith-sim: --dump and --csv name the same file\n");
    EXPECT_EQ(FileText("kept.csv"), "kept\n");
}

TEST_F(CliOutputs, ExistingFilesAreReplacedByARun)
{
    WriteBytes(File("dump.csv"), std::string(5000000, 'x'));

    const TToolResult result = Run({"--cycles", "0", "--free", "1000", "--flux", "0", "--quiet",
                                    "--dump", File("dump.csv").string()});

    EXPECT_EQ(result.ExitStatus, 0) << result.Err;
    EXPECT_EQ(Lines(FileText("dump.csv")).size(), 1001u);
    EXPECT_EQ(FileText("dump.csv").find("xxx"), std::string::npos);
}

// A full device: the write fails after the run and is reported, never taken
// as saved.
TEST_F(CliOutputs, AWriteThatFailsIsReportedWithStatus1)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";

    const TToolResult result =
        Run({"--cycles", "0", "--free", "1000", "--quiet", "--dump", "/dev/full"});

    EXPECT_EQ(result.ExitStatus, 1);
    EXPECT_EQ(result.Err, "orlith-sim: /dev/full: No space left on device\n");
}

} // namespace
} // namespace orlith::test
