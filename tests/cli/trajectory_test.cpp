// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "saved/trajectory_file.h"
#include "tool_test.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <thread>

namespace orlith::test
{
namespace
{

namespace fs = std::filesystem;

using CliTrajectory = ToolTest;

// The points of one pool as a --dump lists them: x, y, heading, contact.
struct TDumpedPoint
{
    double X = 0;
    double Y = 0;
    double Heading = 0;
    int32_t Contact = 0;
};

std::map<std::string, std::vector<TDumpedPoint>> ReadDump(const std::string& text)
{
    std::map<std::string, std::vector<TDumpedPoint>> pools;
    const std::vector<std::string> lines = Lines(text);
    for (std::size_t k = 1; k < lines.size(); ++k)
    {
        const std::vector<std::string> fields = Fields(lines[k]);
        pools[fields.at(0)].push_back({std::strtod(fields.at(2).c_str(), nullptr),
                                       std::strtod(fields.at(3).c_str(), nullptr),
                                       std::strtod(fields.at(4).c_str(), nullptr),
                                       static_cast<int32_t>(std::stol(fields.at(5)))});
    }
    return pools;
}

// Sample `sample` of `pool` equals the dumped points, bit for bit.
void ExpectSampleIsDump(const TTrajectoryPool& pool, std::size_t sample,
                        const std::vector<TDumpedPoint>& dumped)
{
    ASSERT_EQ(static_cast<std::size_t>(pool.Points), dumped.size());
    const std::size_t points = dumped.size();
    for (std::size_t i = 0; i < points; ++i)
    {
        const std::size_t at = sample * points + i;
        ASSERT_EQ(pool.Positions[2 * at], dumped[i].X) << "point " << i;
        ASSERT_EQ(pool.Positions[2 * at + 1], dumped[i].Y) << "point " << i;
        ASSERT_EQ(pool.Headings[at], dumped[i].Heading) << "point " << i;
        ASSERT_EQ(pool.Contacts[at], dumped[i].Contact) << "point " << i;
    }
}

TTrajectory Read(const fs::path& file)
{
    std::string error;
    std::optional<TTrajectory> trajectory = ReadTrajectory(file, error);
    EXPECT_TRUE(trajectory.has_value()) << error;
    return trajectory.value_or(TTrajectory{});
}

// Every sample is the state after its cycle: the one after 200 cycles is
// what a run of 200 cycles dumps, for both pools.
TEST_F(CliTrajectory, EachSampleIsTheStateAfterItsCycle)
{
    const std::vector<std::string> scene{"--particle", "positron", "--free", "3000",
                                         "--flux",     "200",      "--seed", "11",
                                         "--threads",  "1",        "--quiet"};
    std::vector<std::string> traced = scene;
    traced.insert(traced.end(), {"--cycles", "300", "--trajectory-every", "100", "--trajectory",
                                 File("run.h5").string()});
    ASSERT_EQ(Run(traced).ExitStatus, 0);
    std::vector<std::string> dumped = scene;
    dumped.insert(dumped.end(), {"--cycles", "200", "--dump", File("200.csv").string()});
    ASSERT_EQ(Run(dumped).ExitStatus, 0);

    const TTrajectory trajectory = Read(File("run.h5"));
    ASSERT_TRUE(trajectory.Free && trajectory.Flux);
    EXPECT_EQ(trajectory.Free->Steps, (std::vector<int64_t>{0, 100, 200, 300}));
    EXPECT_EQ(trajectory.Flux->Steps, trajectory.Free->Steps);
    const auto pools = ReadDump(FileText("200.csv"));
    ExpectSampleIsDump(*trajectory.Free, 2, pools.at("free"));
    ExpectSampleIsDump(*trajectory.Flux, 2, pools.at("flux"));
}

TEST_F(CliTrajectory, KeepsTheRunsParametersAndSaysHowManySamples)
{
    const TJsonObject report =
        RunJson({"--particle", "proton", "--free", "2000", "--flux", "0", "--diameter", "0.02",
                 "--seed", "77", "--cycles", "250", "--trajectory", File("run.h5").string()});
    EXPECT_EQ(report.at("trajectory_samples").Text, "3");

    const TTrajectory trajectory = Read(File("run.h5"));
    EXPECT_EQ(trajectory.Run.ParticleKind, 4);
    EXPECT_EQ(trajectory.Run.Free, 2000);
    EXPECT_EQ(trajectory.Run.Flux, 0);
    EXPECT_EQ(trajectory.Run.DiameterText, "0.02");
    EXPECT_EQ(trajectory.Run.Diameter, 0.02);
    EXPECT_EQ(trajectory.Run.Seed, 77u);
    EXPECT_EQ(trajectory.Run.Every, 100);
    EXPECT_EQ(trajectory.Run.Arithmetic, 2u);
    EXPECT_EQ(trajectory.Run.Creator, "orlith-sim");
    // No flux points, no flux group; the samples after 0, 100 and 200 cycles.
    EXPECT_FALSE(trajectory.Flux);
    ASSERT_TRUE(trajectory.Free);
    EXPECT_EQ(trajectory.Free->Steps, (std::vector<int64_t>{0, 100, 200}));
    EXPECT_EQ(trajectory.Free->Positions.size(), 3u * 2000u * 2u);
}

// One run gives one file, byte for byte: nothing in it records when or by
// whom it was written. The second run starts in a later second of the clock
// than the first ended in, so that a time kept in the file (HDF5 keeps
// seconds) shows.
TEST_F(CliTrajectory, TheSameRunGivesTheSameBytes)
{
    const auto write = [&](const char* name)
    {
        return Run({"--free", "1500", "--flux", "100", "--seed", "5", "--cycles", "200", "--quiet",
                    "--trajectory-every", "50", "--trajectory", File(name).string()})
            .ExitStatus;
    };
    ASSERT_EQ(write("first.h5"), 0);
    const std::time_t firstEnded = std::time(nullptr);
    while (std::time(nullptr) == firstEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(write("second.h5"), 0);
    EXPECT_TRUE(FileText("first.h5") == FileText("second.h5"));
}

// A continued run counts its samples from the scene setup.
TEST_F(CliTrajectory, AContinuedRunCountsFromTheSceneSetup)
{
    ASSERT_EQ(Run({"--free", "1000", "--flux", "0", "--seed", "3", "--cycles", "150", "--quiet",
                   "--save-state", File("run.state").string()})
                  .ExitStatus,
              0);
    ASSERT_EQ(Run({"--load-state", File("run.state").string(), "--cycles", "200", "--quiet",
                   "--trajectory", File("more.h5").string()})
                  .ExitStatus,
              0);
    const TTrajectory trajectory = Read(File("more.h5"));
    ASSERT_TRUE(trajectory.Free);
    EXPECT_EQ(trajectory.Free->Steps, (std::vector<int64_t>{150, 250, 350}));
}

// The samples stop the run between cycles, and the time series keeps its
// rows where they were.
TEST_F(CliTrajectory, TheTimeSeriesKeepsItsRows)
{
    const std::vector<std::string> run{"--free",   "1000", "--flux",  "0",  "--seed", "8",
                                       "--cycles", "95",   "--every", "30", "--quiet"};
    std::vector<std::string> plain = run;
    plain.insert(plain.end(), {"--csv", File("plain.csv").string()});
    std::vector<std::string> traced = run;
    traced.insert(traced.end(), {"--csv", File("traced.csv").string(), "--trajectory-every", "20",
                                 "--trajectory", File("run.h5").string()});
    ASSERT_EQ(Run(plain).ExitStatus, 0);
    ASSERT_EQ(Run(traced).ExitStatus, 0);

    const auto cyclesAndCollisions = [](const std::string& text)
    {
        std::vector<std::string> rows;
        for (const std::string& line : Lines(text))
        {
            const std::vector<std::string> fields = Fields(line);
            rows.push_back(fields.at(0) + "," + fields.at(1) + "," + fields.at(2));
        }
        return rows;
    };
    EXPECT_EQ(cyclesAndCollisions(FileText("traced.csv")),
              cyclesAndCollisions(FileText("plain.csv")));
    EXPECT_EQ(Read(File("run.h5")).Free->Steps, (std::vector<int64_t>{0, 20, 40, 60, 80}));
}

class CliTrajectoryEvery : public ToolTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(CliTrajectoryEvery, NotAMultipleOfTenIsBadInput)
{
    const TToolResult result =
        Run({"--trajectory-every", GetParam(), "--trajectory", File("run.h5").string()});
    EXPECT_EQ(result.ExitStatus, 2);
    EXPECT_EQ(result.Err, std::string("orlith-sim: --trajectory-every: '") + GetParam() +
                              "' is not a whole number of cycles that is a multiple of 10 (see "
                              "--help)\n");
    EXPECT_FALSE(fs::exists(File("run.h5")));
}

INSTANTIATE_TEST_SUITE_P(Cli, CliTrajectoryEvery, ::testing::Values("0", "15", "1e2"));

TEST_F(CliTrajectory, APipeOrDeviceIsRefusedBeforeTheRun)
{
    const TToolResult result =
        Run({"--cycles", "1000000", "--trajectory", "/dev/null", "--dump", File("d.csv").string()});
    EXPECT_EQ(result.ExitStatus, 1);
    EXPECT_EQ(result.Err, "orlith-sim: /dev/null: an HDF5 file needs a file that can be written "
                          "anywhere, not a pipe or device\n");
    EXPECT_FALSE(fs::exists(File("d.csv")));
}

TEST_F(CliTrajectory, AFileInAMissingFolderIsReportedBeforeTheRun)
{
    const std::string path = File("missing/run.h5").string();
    const TToolResult result = Run({"--cycles", "1000000", "--trajectory", path});
    EXPECT_EQ(result.ExitStatus, 1);
    EXPECT_EQ(result.Err, "orlith-sim: " + path + ": No such file or directory\n");
}

// HDF5 writes the output's temporary file, which replaces an earlier file
// once complete.
TEST_F(CliTrajectory, ReplacesAnEarlierFileAndLeavesNoTemporaryFile)
{
    for (const char* cycles : {"10", "100"})
        ASSERT_EQ(Run({"--free", "500", "--flux", "0", "--cycles", cycles, "--quiet",
                       "--trajectory", File("run.h5").string()})
                      .ExitStatus,
                  0);
    EXPECT_EQ(Read(File("run.h5")).Free->Steps, (std::vector<int64_t>{0, 100}));
    for (const fs::directory_entry& entry : fs::directory_iterator(Temp.Get()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

TEST(TrajectoryFile, SomethingElseIsNotReadAsATrajectory)
{
    TTempFolder folder;
    const fs::path file = folder.Get() / "not.h5";
    WriteBytes(file, "pool,index,x,y,heading,contact\n");
    std::string error;
    EXPECT_FALSE(ReadTrajectory(file, error));
    EXPECT_EQ(error, file.string() + ": not an HDF5 file that can be read");
}

} // namespace
} // namespace orlith::test
