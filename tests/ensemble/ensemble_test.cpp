// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "headless/json_object.h"
#include "sim/arithmetic.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tool_process.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace orlith::test
{
namespace
{

const std::filesystem::path Ensemble = ORLITH_ENSEMBLE_BINARY;
const std::filesystem::path MpiRun = ORLITH_MPIEXEC;

// mpirun refuses to start as root unless told that it is meant.
const TEnvironment MpiEnvironment = {{"OMPI_ALLOW_RUN_AS_ROOT", "1"},
                                     {"OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1"}};

// The keys of a run that depend neither on the machine's speed nor on the
// threads it used.
constexpr const char* ResultKeys[] = {"particle",
                                      "free",
                                      "flux",
                                      "total",
                                      "diameter",
                                      "step",
                                      "diameter_text",
                                      "step_text",
                                      "seed",
                                      "cycles",
                                      "collisions",
                                      "arithmetic",
                                      "collisions_per_cycle"};

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// A run's line without its timing, as "key=value;..." text.
std::string Result(const std::string& line)
{
    const auto object = ParseFlatJsonObject(line);
    EXPECT_TRUE(object) << line;
    if (!object)
        return {};
    std::string result;
    for (const char* key : ResultKeys)
    {
        EXPECT_TRUE(object->contains(key)) << key << " in " << line;
        if (object->contains(key))
            result += std::string(key) + "=" + object->at(key).Text + ";";
    }
    EXPECT_TRUE(object->contains("seconds")) << line;
    EXPECT_TRUE(object->contains("cycles_per_second")) << line;
    EXPECT_TRUE(object->contains("threads")) << line;
    EXPECT_EQ(object->size(), std::size(ResultKeys) + 3) << line;
    return result;
}

// The results of a file of runs, in a fixed order.
std::multiset<std::string> Results(const std::string& text)
{
    std::multiset<std::string> results;
    for (const std::string& line : Lines(text))
        results.insert(Result(line));
    return results;
}

class EnsembleTest : public ::testing::Test
{
  protected:
    std::filesystem::path File(const std::string& name) const { return Temp.Get() / name; }
    std::string Text(const std::string& name) const { return ReadBytes(File(name)); }

    TToolResult RunEnsemble(std::vector<std::string> arguments)
    {
        return RunTool(arguments, Temp.Get(), {}, Ensemble);
    }
    // Run in the test's folder, where relative names lead.
    TToolResult RunEnsembleInFolder(const std::vector<std::string>& arguments,
                                    const TEnvironment& environment = {})
    {
        std::vector<std::string> all = {"-C", Temp.Get().string(), Ensemble.string()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return RunTool(all, Temp.Get(), environment, "/usr/bin/env");
    }
    TToolResult RunUnderMpi(int ranks, const std::vector<std::string>& arguments,
                            TEnvironment environment = {})
    {
        std::vector<std::string> all = {"-np", std::to_string(ranks), "--oversubscribe",
                                        Ensemble.string()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        environment.insert(MpiEnvironment.begin(), MpiEnvironment.end());
        return RunTool(all, Temp.Get(), environment, MpiRun);
    }
    // The grid of most tests: 2 particles x 2 free counts x 3 seeds.
    std::vector<std::string> Grid(const std::string& out, const std::string& seeds = "1-3")
    {
        return {"--particles", "electron,proton",
                "--free",      "1000,1500",
                "--flux",      "200",
                "--seeds",     seeds,
                "--cycles",    "120",
                "--out",       File(out).string(),
                "--summary",   File(out + ".csv").string()};
    }

    TTempFolder Temp;
};

TEST_F(EnsembleTest, EachRunIsTheRunOfOrlithSim)
{
    std::vector<std::string> arguments = Grid("runs");
    arguments.insert(arguments.end(), {"--jobs", "2"});
    const TToolResult result = RunEnsemble(arguments);
    ASSERT_EQ(result.ExitStatus, 0) << result.Err;
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, "");

    const std::vector<std::string> lines = Lines(Text("runs"));
    ASSERT_EQ(lines.size(), 12u);
    std::set<std::string> seen;
    for (const std::string& line : lines)
    {
        const auto run = ParseFlatJsonObject(line);
        ASSERT_TRUE(run) << line;
        const std::string particle = run->at("particle").Text;
        const std::string seed = run->at("seed").Text;
        const std::string free = run->at("free").Text;
        seen.insert(particle + "/" + free + "/" + seed);
        // The ensemble draws no field; this run draws it for its picture.
        const TToolResult single =
            RunTool({"--particle", particle, "--free", free, "--flux", "200", "--seed", seed,
                     "--cycles", "120", "--json", "--shot", File("field.bmp").string()},
                    Temp.Get());
        ASSERT_EQ(single.ExitStatus, 0) << single.Err;
        const auto expected = ParseFlatJsonObject(single.Out);
        ASSERT_TRUE(expected);
        for (const auto& [key, value] : *expected)
        {
            if (key == "seconds" || key == "cycles_per_second" || key == "threads")
                continue;
            EXPECT_EQ(run->at(key).Text, value.Text) << key << " of " << line;
        }
        const double collisions = std::strtod(expected->at("collisions").Text.c_str(), nullptr);
        EXPECT_EQ(std::strtod(run->at("collisions_per_cycle").Text.c_str(), nullptr),
                  collisions / 120);
    }
    EXPECT_EQ(seen.size(), 12u) << "every run once";
}

TEST_F(EnsembleTest, MpiRanksGiveTheSameRunsAsLocalJobs)
{
    const TToolResult mpi = RunUnderMpi(2, Grid("mpi"));
    ASSERT_EQ(mpi.ExitStatus, 0) << mpi.Err;
    std::vector<std::string> twoJobs = Grid("jobs2");
    twoJobs.insert(twoJobs.end(), {"--jobs", "2"});
    ASSERT_EQ(RunEnsemble(twoJobs).ExitStatus, 0);
    std::vector<std::string> oneJob = Grid("jobs1");
    oneJob.insert(oneJob.end(), {"--jobs", "1"});
    ASSERT_EQ(RunEnsemble(oneJob).ExitStatus, 0);

    EXPECT_EQ(Lines(Text("mpi")).size(), 12u);
    EXPECT_EQ(Results(Text("mpi")), Results(Text("jobs2")));
    EXPECT_EQ(Results(Text("jobs1")), Results(Text("jobs2")));
    EXPECT_EQ(Text("mpi.csv"), Text("jobs2.csv"));
    EXPECT_EQ(Text("jobs1.csv"), Text("jobs2.csv"));
    EXPECT_EQ(Lines(Text("mpi.csv")).size(), 1u + 4u);
}

TEST_F(EnsembleTest, MoreRanksThanRunsEndCleanly)
{
    const TToolResult result = RunUnderMpi(
        3, {"--seeds", "4", "--free", "1000", "--cycles", "15", "--out", File("one").string()});
    ASSERT_EQ(result.ExitStatus, 0) << result.Err;
    EXPECT_EQ(Lines(Text("one")).size(), 1u);
}

TEST_F(EnsembleTest, ResumesWhereTheFileEnds)
{
    ASSERT_EQ(RunEnsemble(Grid("runs", "1-2")).ExitStatus, 0);
    const std::string first = Text("runs");
    ASSERT_EQ(Lines(first).size(), 8u);

    // A stop in the middle of a write leaves a line without its end.
    WriteBytes(File("runs"), first + R"({"particle":2,"free":1000,"fl)");
    const TToolResult resumed = RunEnsemble(Grid("runs", "1-3"));
    ASSERT_EQ(resumed.ExitStatus, 0) << resumed.Err;
    EXPECT_EQ(resumed.Err,
              "orlith-ensemble: " + File("runs").string() + ": removed an unfinished last line\n");
    const std::string after = Text("runs");
    EXPECT_EQ(after.substr(0, first.size()), first) << "earlier runs stay as they were";
    EXPECT_EQ(Lines(after).size(), 12u) << "only the runs of seed 3 were added";

    std::vector<std::string> fresh = Grid("fresh");
    ASSERT_EQ(RunEnsemble(fresh).ExitStatus, 0);
    EXPECT_EQ(Results(after), Results(Text("fresh")));
    EXPECT_EQ(Text("runs.csv"), Text("fresh.csv"));

    // Everything is there: nothing runs, the summary is written again.
    std::filesystem::remove(File("runs.csv"));
    const TToolResult again = RunEnsemble(Grid("runs", "1-3"));
    ASSERT_EQ(again.ExitStatus, 0) << again.Err;
    EXPECT_EQ(Text("runs"), after);
    EXPECT_EQ(Text("runs.csv"), Text("fresh.csv"));
}

TEST_F(EnsembleTest, SummaryComesFromTheLinesOfTheFile)
{
    // Three runs of one configuration with hand-picked results, a line that
    // is no run, and a run of another length that is not part of the grid.
    const std::string run =
        R"({"particle":1,"free":20000,"flux":500,"total":20500,"diameter":0.01,"step":0.002,)"
        R"("diameter_text":"0.01","step_text":"0.002","seed":SEED,"cycles":CYCLES,)"
        R"("collisions":0,"seconds":1,"cycles_per_second":1,"arithmetic":)" +
        std::to_string(ArithmeticVersion) + R"(,"collisions_per_cycle":VALUE})";
    const auto line = [&](const char* seed, const char* cycles, const char* value)
    {
        std::string text = run;
        text.replace(text.find("SEED"), 4, seed);
        text.replace(text.find("CYCLES"), 6, cycles);
        text.replace(text.find("VALUE"), 5, value);
        return text + "\n";
    };
    WriteBytes(File("runs"), line("1", "10", "1.5") + "not a run\n" + line("2", "10", "2.5") +
                                 line("3", "10", "3.5") + line("2", "11", "100"));
    const TToolResult result =
        RunEnsemble({"--seeds", "1-3", "--cycles", "10", "--out", File("runs").string(),
                     "--summary", File("summary.csv").string()});
    ASSERT_EQ(result.ExitStatus, 0) << result.Err;
    EXPECT_NE(result.Err.find("line 2 is no run"), std::string::npos) << result.Err;

    const std::vector<std::string> rows = Lines(Text("summary.csv"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "particle,free,flux,diameter,step,runs,mean,sd,ci95_low,ci95_high");
    // Mean 2.5, sd 1, half width t(0.975, 2) / sqrt(3) = 4.302653 / 1.732051.
    const std::string prefix = "positron,20000,500,0.01,0.002,3,2.5,1,";
    ASSERT_EQ(rows[1].substr(0, prefix.size()), prefix) << rows[1];
    const std::string interval = rows[1].substr(prefix.size());
    const std::size_t comma = interval.find(',');
    EXPECT_NEAR(std::strtod(interval.substr(0, comma).c_str(), nullptr), 0.015862288, 1e-8);
    EXPECT_NEAR(std::strtod(interval.substr(comma + 1).c_str(), nullptr), 4.984137712, 1e-8);
}

TEST_F(EnsembleTest, ConfigurationsThatNormaliseAlikeAreOne)
{
    // 60000 free granules become 49500 with 500 flux points: one configuration.
    const TToolResult result =
        RunEnsemble({"--free", "49500,60000", "--seeds", "1", "--cycles", "1", "--out",
                     File("runs").string(), "--summary", File("summary.csv").string()});
    ASSERT_EQ(result.ExitStatus, 0) << result.Err;
    EXPECT_EQ(Lines(Text("runs")).size(), 1u);
    EXPECT_EQ(Lines(Text("summary.csv")).size(), 2u);
    // One run: its value is the mean, the rest is undefined and left empty.
    const std::string row = Lines(Text("summary.csv"))[1];
    const std::string prefix = "positron,49500,500,0.01,0.002,1,";
    EXPECT_EQ(row.substr(0, prefix.size()), prefix) << row;
    EXPECT_EQ(row.substr(row.size() - 3), ",,,") << row;
}

struct TBadCall
{
    const char* Name;
    std::vector<std::string> Arguments;
    const char* Message;
};

class EnsembleRefuses : public EnsembleTest, public ::testing::WithParamInterface<TBadCall>
{
};

TEST_P(EnsembleRefuses, BadInputWithStatusTwo)
{
    std::vector<std::string> arguments = GetParam().Arguments;
    for (std::string& argument : arguments)
        if (argument == "OUT")
            argument = File("runs").string();
    const TToolResult result = RunEnsemble(arguments);
    EXPECT_EQ(result.ExitStatus, 2);
    EXPECT_NE(result.Err.find(GetParam().Message), std::string::npos) << result.Err;
    EXPECT_FALSE(std::filesystem::exists(File("runs")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnsembleRefuses,
    ::testing::Values(TBadCall{"NoSeeds", {"--out", "OUT"}, "--seeds is required"},
                      TBadCall{"NoOut", {"--seeds", "1"}, "--out is required"},
                      TBadCall{"UnknownParticle",
                               {"--particles", "proton,muon", "--seeds", "1", "--out", "OUT"},
                               "'muon' is no particle"},
                      TBadCall{
                          "BadSeeds", {"--seeds", "5-2", "--out", "OUT"}, "'5-2' is not a list"},
                      TBadCall{"NoCycles",
                               {"--seeds", "1", "--cycles", "0", "--out", "OUT"},
                               "'0' is not a whole number of cycles"},
                      TBadCall{"NoJobs",
                               {"--seeds", "1", "--jobs", "0", "--out", "OUT"},
                               "'0' is not a whole number from 1"},
                      TBadCall{"OutThatIsAnOption",
                               {"--seeds", "1", "--out", "--quiet"},
                               "--out: '--quiet' looks like an option, not a file name"},
                      TBadCall{"EmptySummary",
                               {"--seeds", "1", "--out", "OUT", "--summary", ""},
                               "--summary: the file name is empty"},
                      TBadCall{"SummaryOverOut",
                               {"--seeds", "1", "--out", "OUT", "--summary", "OUT"},
                               "--out and --summary name the same file"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EnsembleTest, SummaryAndOutNamingOneFileByOtherNamesAreRefused)
{
    // A new file, by a relative name and from its folder.
    const TToolResult relative =
        RunEnsembleInFolder({"--seeds", "1", "--out", "same.y", "--summary", "./same.y"});
    EXPECT_EQ(relative.ExitStatus, 2);
    EXPECT_EQ(relative.Err, "orlith-ensemble: --out and --summary name the same file\n");
    EXPECT_FALSE(std::filesystem::exists(File("same.y")));

    // A link to the output file, which does not exist yet.
    std::filesystem::create_symlink("runs", File("summary.csv"));
    const TToolResult linked = RunEnsemble({"--seeds", "1", "--out", File("runs").string(),
                                            "--summary", File("summary.csv").string()});
    EXPECT_EQ(linked.ExitStatus, 2);
    EXPECT_EQ(linked.Err, "orlith-ensemble: --out and --summary name the same file\n");
    EXPECT_FALSE(std::filesystem::exists(File("runs")));

    // Another name (a hard link) of an output file that holds runs.
    WriteBytes(File("earlier"), "earlier runs\n");
    std::filesystem::create_hard_link(File("earlier"), File("earlier.csv"));
    const TToolResult hardLinked = RunEnsemble({"--seeds", "1", "--out", File("earlier").string(),
                                                "--summary", File("earlier.csv").string()});
    EXPECT_EQ(hardLinked.ExitStatus, 2);
    EXPECT_EQ(Text("earlier"), "earlier runs\n");
}

// Parameter texts, and what the ensemble says of them on the error stream:
// the texts it replaced and the texts that made one configuration.
struct TNotesCase
{
    const char* Name;
    std::vector<std::string> Arguments;
    std::size_t Configurations;
    const char* Notes;
};

void PrintTo(const TNotesCase& c, std::ostream* out)
{
    *out << c.Name;
}

class EnsembleNotes : public EnsembleTest, public ::testing::WithParamInterface<TNotesCase>
{
};

TEST_P(EnsembleNotes, ReplacedTextsAndMergedConfigurationsAreSaid)
{
    std::vector<std::string> arguments = GetParam().Arguments;
    // Said also with --quiet: the grid is not the one the command line gave.
    arguments.insert(arguments.end(),
                     {"--seeds", "1", "--cycles", "1", "--quiet", "--out", File("runs").string()});
    const TToolResult local = RunEnsemble(arguments);
    ASSERT_EQ(local.ExitStatus, 0) << local.Err;
    EXPECT_EQ(local.Err, GetParam().Notes);
    EXPECT_EQ(Lines(Text("runs")).size(), GetParam().Configurations);

    // Over MPI, once: only rank 0 speaks.
    std::filesystem::remove(File("runs"));
    const TToolResult mpi = RunUnderMpi(2, arguments);
    ASSERT_EQ(mpi.ExitStatus, 0) << mpi.Err;
    EXPECT_EQ(mpi.Err, GetParam().Notes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnsembleNotes,
    ::testing::Values(
        // A grid of four that makes one configuration.
        TNotesCase{"FourTextsOneConfiguration",
                   {"--free", "25k,20000", "--diameter", "nan,0.01"},
                   1,
                   "orlith-ensemble: --free: \"25k\" is not a whole number; 20000 is used\n"
                   "orlith-ensemble: --diameter: \"nan\" is not a number; 0.01 is used\n"
                   "orlith-ensemble: --free 25k --diameter nan, --free 25k --diameter 0.01, "
                   "--free 20000 --diameter nan and --free 20000 --diameter 0.01 make one "
                   "configuration: free 20000 diameter 0.01\n"},
        // The limits of Free come from the Flux, those of Step from the
        // Diameter; the note says which when that list has several.
        TNotesCase{"LimitsFromAnotherList",
                   {"--free", "60000,49500", "--flux", "500,0"},
                   3,
                   "orlith-ensemble: --free (for flux 500): 60000 is above the maximum 49500\n"
                   "orlith-ensemble: --free (for flux 0): 60000 is above the maximum 50000\n"
                   "orlith-ensemble: --free 60000 and --free 49500 make one configuration with "
                   "flux 500: free 49500\n"},
        TNotesCase{"DefaultStepForTheLargestDiameter",
                   {"--diameter", "0.01,0.05"},
                   2,
                   "orlith-ensemble: --step (default for diameter 0.05): 0.002 is below the "
                   "minimum 0.0025; 0.005 is used\n"},
        TNotesCase{"ParticleNamedTwice",
                   {"--particles", "proton,4", "--free", "1000"},
                   1,
                   "orlith-ensemble: --particles names proton more than once; it makes one "
                   "configuration\n"},
        TNotesCase{"NothingReplaced", {"--free", "1000,1500", "--step", "0.001"}, 2, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// The variables a launcher gives each task, the processes started, and
// whether they are refused: several tasks that MPI leaves alone would each
// make the whole ensemble.
struct TLaunchCase
{
    const char* Name;
    int Ranks; // started by mpirun -np Ranks; 0: started directly
    TEnvironment Environment;
    bool Refused;
    bool Said; // the refusal is on this task's error stream
};

void PrintTo(const TLaunchCase& c, std::ostream* out)
{
    *out << c.Name;
}

class EnsembleLaunch : public EnsembleTest, public ::testing::WithParamInterface<TLaunchCase>
{
};

TEST_P(EnsembleLaunch, SeveralTasksAreOneMpiWorldOrNothingRuns)
{
    const TLaunchCase& c = GetParam();
    const std::vector<std::string> arguments = {"--seeds",  "1-2", "--free", "1000",
                                                "--cycles", "1",   "--out",  File("runs").string()};
    const TToolResult result = c.Ranks == 0
                                   ? RunTool(arguments, Temp.Get(), c.Environment, Ensemble)
                                   : RunUnderMpi(c.Ranks, arguments, c.Environment);
    const std::string message =
        "orlith-ensemble: started as one of 3 tasks (SLURM_STEP_NUM_TASKS=3) but alone in its "
        "MPI world, so every task would make the whole ensemble; under Slurm start it with srun "
        "--mpi=pmix (Open MPI speaks PMIx, not PMI-2), or with mpirun\n";
    if (c.Refused)
    {
        EXPECT_EQ(result.ExitStatus, 2);
        EXPECT_EQ(result.Err.find(message) != std::string::npos, c.Said) << result.Err;
        EXPECT_FALSE(std::filesystem::exists(File("runs")));
    }
    else
    {
        EXPECT_EQ(result.ExitStatus, 0) << result.Err;
        EXPECT_EQ(Lines(Text("runs")).size(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnsembleLaunch,
    ::testing::Values(
        // srun with an MPI plugin that the MPI library does not speak: every
        // task alone, the first says why.
        TLaunchCase{"SrunTaskWithoutMpi",
                    0,
                    {{"SLURM_STEP_NUM_TASKS", "3"}, {"SLURM_NTASKS", "3"}, {"SLURM_PROCID", "0"}},
                    true,
                    true},
        TLaunchCase{"OtherSrunTasksWithoutMpiAreSilent",
                    0,
                    {{"SLURM_STEP_NUM_TASKS", "3"}, {"SLURM_NTASKS", "3"}, {"SLURM_PROCID", "2"}},
                    true,
                    false},
        TLaunchCase{"MpiWorldOfOneAmongThreeTasks", 1, {{"SLURM_STEP_NUM_TASKS", "3"}}, true, true},
        // A batch script's own shell knows the job's tasks but is one process.
        TLaunchCase{
            "BatchScriptItself", 0, {{"SLURM_NTASKS", "65"}, {"SLURM_PROCID", "0"}}, false, false},
        TLaunchCase{"StepOfOneTask", 0, {{"SLURM_STEP_NUM_TASKS", "1"}}, false, false},
        TLaunchCase{"MpiWorldOfAllTasks", 2, {{"SLURM_STEP_NUM_TASKS", "2"}}, false, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// A file that is no run log is never changed: a last line without its end
// that is not a run's, or lines of which none is a run.
struct TForeignFile
{
    const char* Name;
    const char* Contents;
    const char* Message;
};

class EnsembleForeignFile : public EnsembleTest, public ::testing::WithParamInterface<TForeignFile>
{
};

TEST_P(EnsembleForeignFile, IsRefusedWithStatusTwoAndLeftAsItWas)
{
    WriteBytes(File("notes.txt"), GetParam().Contents);

    const TToolResult result =
        RunEnsemble({"--seeds", "1", "--cycles", "100", "--out", File("notes.txt").string(),
                     "--summary", File("summary.csv").string()});

    EXPECT_EQ(result.ExitStatus, 2);
    EXPECT_EQ(result.Err, "orlith-ensemble: " + File("notes.txt").string() +
                              ": not a run log of orlith-ensemble: " + GetParam().Message +
                              "; nothing was changed\n");
    EXPECT_EQ(Text("notes.txt"), GetParam().Contents);
    EXPECT_FALSE(std::filesystem::exists(File("summary.csv")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnsembleForeignFile,
    ::testing::Values(TForeignFile{"LastLineWithoutItsEnd", "a\nimportant",
                                   "its last line has no end of line and is no run's line"},
                      TForeignFile{"OnlyThatLine", "important",
                                   "its last line has no end of line and is no run's line"},
                      TForeignFile{"NoLineIsARun", "a\nimportant\n", "none of its lines is a run"},
                      TForeignFile{"NoLineIsARunButTheCutOne", "a\n{\"particle\":1,\"fr",
                                   "none of its lines is a run"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Lines of runs in an earlier arithmetic (before the key existed) are runs,
// but no summary may mix them with this program's: the file is refused.
TEST_F(EnsembleTest, RunsOfAnotherArithmeticAreRefusedAndLeftAsTheyWere)
{
    const std::vector<std::string> arguments = {"--seeds",  "1-2", "--free", "1000",
                                                "--cycles", "10",  "--out",  File("runs").string()};
    const TToolResult first = RunEnsemble(arguments);
    ASSERT_EQ(first.ExitStatus, 0) << first.Err;
    std::string runs = Text("runs");
    const std::string key = ",\"arithmetic\":" + std::to_string(ArithmeticVersion);
    ASSERT_NE(runs.find(key), std::string::npos) << runs;
    for (std::size_t at; (at = runs.find(key)) != std::string::npos;)
        runs.erase(at, key.size());
    WriteBytes(File("runs"), runs);

    const TToolResult again = RunEnsemble(arguments);
    EXPECT_EQ(again.ExitStatus, 2);
    EXPECT_EQ(again.Err, "orlith-ensemble: " + File("runs").string() +
                             ": its runs were computed in arithmetic 1, this program's is " +
                             std::to_string(ArithmeticVersion) +
                             "; give another --out; nothing was changed\n");
    EXPECT_EQ(Text("runs"), runs);
}

// The bound only keeps a faulty program from hanging a test.
constexpr std::chrono::minutes GiveUpAfter{2};

// Waits until `process` has written `lines` lines to `file`, or has ended.
void WaitForLines(TToolProcess& process, const std::filesystem::path& file, std::size_t lines)
{
    const auto giveUp = std::chrono::steady_clock::now() + GiveUpAfter;
    while (!process.HasEnded() && Lines(ReadBytes(file)).size() < lines &&
           std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// While one ensemble writes its file, a second one on the same file is
// refused before it reads it: it would take the line that the first one is
// writing for a cut one and remove it.
TEST_F(EnsembleTest, ASecondEnsembleOnTheSameFileIsRefused)
{
    const std::vector<std::string> grid = {
        "--seeds", "1-100000", "--free", "1000",  "--cycles",
        "100",     "--jobs",   "1",      "--out", File("runs").string()};
    TToolProcess first(grid, Temp.Get(), {}, -1, Ensemble);
    WaitForLines(first, File("runs"), 1);
    ASSERT_FALSE(first.HasEnded()) << first.Wait().Err;

    std::vector<std::string> second = grid;
    second.insert(second.end(), {"--summary", File("summary.csv").string()});
    const std::filesystem::path elsewhere = Temp.Get() / "second";
    std::filesystem::create_directory(elsewhere);
    const TToolResult refused = RunTool(second, elsewhere, {}, Ensemble);

    EXPECT_EQ(refused.ExitStatus, 1);
    EXPECT_EQ(refused.Err, "orlith-ensemble: " + File("runs").string() +
                               ": another orlith-ensemble is writing this file; wait until it "
                               "ends, or give another --out\n");
    EXPECT_FALSE(std::filesystem::exists(File("summary.csv")));
    EXPECT_FALSE(first.HasEnded());
    ASSERT_EQ(::kill(first.Pid(), SIGTERM), 0);
    first.Wait();
    // Once the first has ended, the file is free again.
    const TToolResult after = RunEnsemble(
        {"--seeds", "1", "--free", "1000", "--cycles", "100", "--out", File("runs").string()});
    EXPECT_EQ(after.ExitStatus, 0) << after.Err;
}

// The address sanitizer (g++ and clang tell it in different ways).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool UnderAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool UnderAddressSanitizer = false;
#endif

// Ten million seeds cost no memory before they run: under a limit of 1.5 GB
// of address space the ensemble starts at once and writes its runs. (The
// grid used to be built in memory at some 300 bytes a run, and the start
// aborted.) Only a few runs are made; SIGTERM ends it.
TEST_F(EnsembleTest, TenMillionSeedsStartUnderAMemoryLimit)
{
    if (UnderAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
    TToolProcess process({"-c", "ulimit -v 1536000 && exec \"$0\" \"$@\"", Ensemble.string(),
                          "--seeds", "1-10000000", "--cycles", "1", "--free", "1000", "--jobs", "2",
                          "--out", File("runs").string()},
                         Temp.Get(), {}, -1, "/bin/sh");
    WaitForLines(process, File("runs"), 20);
    ASSERT_FALSE(process.HasEnded())
        << "ended with status " << process.Wait().ExitStatus << ", signal " << process.Wait().Signal
        << ": " << process.Wait().Err;
    ASSERT_EQ(::kill(process.Pid(), SIGTERM), 0);
    EXPECT_EQ(process.Wait().Signal, SIGTERM);

    std::set<std::string> seeds;
    for (const std::string& line : Lines(Text("runs")))
        if (const auto run = ParseFlatJsonObject(line))
            seeds.insert(run->at("seed").Text);
    EXPECT_GE(seeds.size(), 20u);
    EXPECT_TRUE(seeds.contains("1"));
}

// Help and version that cannot be printed are an error, not a success.
class EnsemblePrintFailure : public EnsembleTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(EnsemblePrintFailure, ToAFullDeviceIsReportedWithStatus1)
{
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0)
        GTEST_SKIP() << "no /dev/full here";
    TToolProcess process({GetParam()}, Temp.Get(), {}, -1, Ensemble, full);
    ::close(full);
    const TToolResult result = process.Wait();

    EXPECT_EQ(result.ExitStatus, 1);
    EXPECT_EQ(result.Err, "orlith-ensemble: standard output: No space left on device\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, EnsemblePrintFailure, ::testing::Values("--help", "--version"),
                         [](const auto& info) { return std::string(info.param + 2); });

TEST_F(EnsembleTest, AnOutputFileThatCannotBeOpenedIsReported)
{
    const TToolResult result =
        RunEnsemble({"--seeds", "1", "--out", File("no-folder/runs").string()});
    EXPECT_EQ(result.ExitStatus, 1);
    EXPECT_EQ(result.Err, "orlith-ensemble: " + File("no-folder/runs").string() +
                              ": No such file or directory\n");
}

} // namespace
} // namespace orlith::test
