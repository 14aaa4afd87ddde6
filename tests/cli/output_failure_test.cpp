// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "tests/support/file_size_limit.h"
#include "tool_test.h"

#include <fcntl.h>
#include <ostream>
#include <unistd.h>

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

// Two outputs that name one file by different paths, below the test's folder,
// which holds the file "kept.csv", the folder "sub" and the link "link.csv"
// to "new.csv", which does not exist.
struct TOneFileCase
{
    const char* Name;
    const char* Dump;
    const char* Csv;
};

void PrintTo(const TOneFileCase& c, std::ostream* out)
{
    *out << c.Name;
}

class CliOneFile : public ToolTest, public ::testing::WithParamInterface<TOneFileCase>
{
};

TEST_P(CliOneFile, TwoOptionsNamingOneFileAreBadInput)
{
    WriteBytes(File("kept.csv"), "kept\n");
    fs::create_directory(File("sub"));
    fs::create_symlink("new.csv", File("link.csv"));

    const TToolResult result =
        Run({"--dump", File(GetParam().Dump).string(), "--csv", File(GetParam().Csv).string()});

    EXPECT_EQ(result.ExitStatus, 2);
    EXPECT_EQ(result.Err, "orlith-sim: --dump and --csv name the same file\n");
    EXPECT_EQ(FileText("kept.csv"), "kept\n");
    EXPECT_FALSE(fs::exists(File("new.csv")));
}

INSTANTIATE_TEST_SUITE_P(Cli, CliOneFile,
                         ::testing::Values(TOneFileCase{"ExistingFile", "kept.csv", "./kept.csv"},
                                           TOneFileCase{"NewFile", "new.csv", "sub/../new.csv"},
                                           TOneFileCase{"LinkToANewFile", "link.csv", "new.csv"}),
                         [](const auto& info) { return std::string(info.param.Name); });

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

// Names up to the limit of a file name: the temporary files through which
// they are written are named to fit as well.
TEST_F(CliOutputs, NamesAsLongAsAFileNameMayBeAreWritten)
{
    const std::string dump = std::string(251, 'd') + ".csv";
    const std::string series = std::string(245, 's') + ".csv";

    const TToolResult result = Run({"--cycles", "0", "--free", "1000", "--flux", "0", "--quiet",
                                    "--dump", File(dump).string(), "--csv", File(series).string()});

    EXPECT_EQ(result.ExitStatus, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    EXPECT_EQ(Lines(FileText(dump)).size(), 1001u);
    EXPECT_EQ(Lines(FileText(series)).size(), 2u);
}

TEST_F(CliOutputs, DevicesMayTakeSeveralOutputs)
{
    const TToolResult result = Run({"--cycles", "1", "--free", "1000", "--quiet", "--dump",
                                    "/dev/null", "--csv", "/dev/null"});

    EXPECT_EQ(result.ExitStatus, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
}

TEST_F(CliOutputs, AnEmptyFileNameIsBadInput)
{
    const TToolResult result = Run({"--dump", ""});

    EXPECT_EQ(result.ExitStatus, 2);
    EXPECT_EQ(result.Err, "orlith-sim: --dump: the file name is empty (see --help)\n");
}

// Outputs that do not fit: an earlier complete file stays byte for byte, a new
// one is not left behind cut short, and nothing temporary remains.
TEST_F(CliOutputs, AFullDiskKeepsEarlierFilesAndLeavesNoPartialOnes)
{
    ASSERT_EQ(Run({"--cycles", "0", "--free", "1000", "--flux", "0", "--quiet", "--dump",
                   File("old.csv").string()})
                  .ExitStatus,
              0);
    const std::string earlier = FileText("old.csv");
    ASSERT_LT(earlier.size(), 100000u);

    std::optional<TToolProcess> process;
    {
        // Only the spawn needs the limit: the tool inherits it.
        TFileSizeLimit limit(100000);
        process.emplace(std::vector<std::string>{"--cycles", "1", "--seed", "4", "--quiet",
                                                 "--dump", File("old.csv").string(), "--shot",
                                                 File("new.bmp").string()},
                        Temp.Get());
    }
    const TToolResult result = process->Wait();

    EXPECT_EQ(result.ExitStatus, 1);
    EXPECT_EQ(result.Err, "orlith-sim: " + File("old.csv").string() +
                              ": File too large\norlith-sim: " + File("new.bmp").string() +
                              ": File too large\n");
    EXPECT_TRUE(FileText("old.csv") == earlier);
    EXPECT_FALSE(fs::exists(File("new.bmp")));
    for (const fs::directory_entry& entry : fs::directory_iterator(Temp.Get()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

// A time series that cannot be written stops the run at once: a run of two
// billion cycles ends at its header, and the other outputs are written for the
// cycles done.
TEST_F(CliOutputs, ATimeSeriesThatCannotBeWrittenStopsTheRunAtOnce)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";

    TToolProcess process({"--cycles", "2000000000", "--free", "1000", "--flux", "0", "--quiet",
                          "--csv", "/dev/full", "--dump", File("dump.csv").string()},
                         Temp.Get());
    const std::optional<TToolResult> result = process.WaitAtMost(std::chrono::minutes(2));

    ASSERT_TRUE(result.has_value()) << "the run went on";
    EXPECT_EQ(result->ExitStatus, 1);
    EXPECT_EQ(result->Err, "orlith-sim: /dev/full: No space left on device\n");
    EXPECT_EQ(Lines(FileText("dump.csv")).size(), 1001u);
}

TEST_F(CliOutputs, ARunOfNoCyclesStillWritesItsClosingRow)
{
    const TToolResult result =
        Run({"--cycles", "0", "--free", "1000", "--quiet", "--csv", File("series.csv").string()});

    EXPECT_EQ(result.ExitStatus, 0) << result.Err;
    const std::vector<std::string> lines = Lines(FileText("series.csv"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Fields(lines[1]).at(0), "0");
    EXPECT_EQ(Fields(lines[1]).at(1), "0");
}

// A pipe closed by its reader (as "| head -c 10" does) is a write error like
// any other: reported with the system's text, status 1, and the other outputs
// are still written in full.
TEST_F(CliOutputs, AClosedPipeIsReportedAndTheOtherOutputsAreWritten)
{
    const std::vector<std::string> run{"--cycles", "50", "--seed", "2", "--quiet"};
    std::vector<std::string> arguments = run;
    arguments.insert(arguments.end(),
                     {"--dump", "/dev/stdout", "--shot", File("keep.png").string()});
    int pipeEnds[2];
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
    TToolProcess process(arguments, Temp.Get(), {}, -1, {}, pipeEnds[1]);
    ::close(pipeEnds[1]);
    char head[10];
    EXPECT_EQ(::read(pipeEnds[0], head, sizeof head), 10);
    ::close(pipeEnds[0]);
    const TToolResult result = process.Wait();

    EXPECT_EQ(result.Signal, 0);
    EXPECT_EQ(result.ExitStatus, 1);
    EXPECT_EQ(result.Err, "orlith-sim: /dev/stdout: Broken pipe\n");
    arguments = run;
    arguments.insert(arguments.end(), {"--shot", File("again.png").string()});
    ASSERT_EQ(Run(arguments).ExitStatus, 0);
    EXPECT_FALSE(FileText("keep.png").empty());
    EXPECT_TRUE(FileText("keep.png") == FileText("again.png"));
}

// Help and version that cannot be printed are an error, not a success.
class CliPrintFailure : public ToolTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(CliPrintFailure, ToAFullDeviceIsReportedWithStatus1)
{
    std::FILE* full = std::fopen("/dev/full", "w");
    if (full == nullptr)
        GTEST_SKIP() << "no /dev/full here";
    const TToolResult result = RunInProcess({GetParam()}, Temp.Get(), {}, full);
    std::fclose(full);

    EXPECT_EQ(result.ExitStatus, 1);
    EXPECT_EQ(result.Err, "orlith-sim: standard output: No space left on device\n");
}

INSTANTIATE_TEST_SUITE_P(Cli, CliPrintFailure, ::testing::Values("--help", "--version"),
                         [](const auto& info) { return std::string(info.param + 2); });

} // namespace
} // namespace orlith::test
