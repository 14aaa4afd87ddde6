#include "tool_test.h"

#include <algorithm>
#include <ostream>

namespace orlith::test
{
namespace
{

namespace fs = std::filesystem;

using CliCommandLine = ToolTest;

TEST_F(CliCommandLine, VersionPrintsTheProductVersion)
{
    const TToolResult result = Run({"--version"});
    EXPECT_EQ(result.ExitStatus, 0);
    EXPECT_EQ(result.Out, "7.1.0.0\n");
    EXPECT_EQ(result.Err, "");
}

TEST_F(CliCommandLine, HelpNamesEveryOptionAndTheExitStatuses)
{
    const TToolResult result = Run({"--help"});
    EXPECT_EQ(result.ExitStatus, 0);
    EXPECT_EQ(result.Err, "");
    for (const char* option : {"--particle", "--free", "--flux", "--diameter", "--step", "--cycles",
                               "--seed", "--settings", "--dump", "--shot", "--csv", "--every", "--threads",
                               "--json", "--quiet", "--help", "--version"})
        EXPECT_NE(result.Out.find(option), std::string::npos) << option;
    for (const char* text : {"pool,index,x,y,heading,contact", "130", "positron, electron"})
        EXPECT_NE(result.Out.find(text), std::string::npos) << text;
}

TEST_F(CliCommandLine, SummaryShowsTheValuesUsedAndTheSeed)
{
    const TToolResult result = Run({"--cycles", "20", "--seed", "77", "--free", "abc", "--flux",
                                    "250", "--particle", "electron"});
    EXPECT_EQ(result.ExitStatus, 0);
    EXPECT_EQ(result.Err, "");
    const std::vector<std::string> lines = Lines(result.Out);
    for (const char* expected :
         {"particle    electron (2)", "free        20000", "flux        200", "total       20200",
          "diameter    0.01", "step        0.002", "seed        77", "cycles      20"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
}

TEST_F(CliCommandLine, QuietPrintsNothingButTheJsonAskedFor)
{
    const TToolResult quiet = Run({"--cycles", "5", "--free", "1000", "--quiet"});
    EXPECT_EQ(quiet.ExitStatus, 0);
    EXPECT_EQ(quiet.Out, "");
    EXPECT_EQ(quiet.Err, "");

    const TToolResult json = Run({"--cycles", "5", "--free", "1000", "--quiet", "--json"});
    EXPECT_EQ(json.ExitStatus, 0);
    EXPECT_TRUE(ParseFlatJsonObject(json.Out).has_value()) << json.Out;
}

// A command line the tool must refuse: exit status 2, one line on stderr that
// names the problem, nothing on stdout and no output file created.
struct TBadInputCase
{
    const char* Name;
    std::vector<std::string> Arguments;
    std::string Message; // a part of the error line
};

void PrintTo(const TBadInputCase& c, std::ostream* out)
{
    *out << c.Name;
}

class CliBadInput : public ToolTest, public ::testing::WithParamInterface<TBadInputCase>
{
};

TEST_P(CliBadInput, ExitsWithStatus2AndOneLineBeforeAnythingRuns)
{
    const TBadInputCase& c = GetParam();
    std::vector<std::string> arguments = c.Arguments;
    for (const char* output : {"--dump", "--csv"})
        arguments.insert(arguments.begin(),
                         {output, File(std::string(output + 2) + ".out").string()});

    const TToolResult result = Run(arguments);

    EXPECT_EQ(result.ExitStatus, 2);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err.rfind("orlith-sim: ", 0), 0u) << result.Err;
    EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << result.Err;
    EXPECT_EQ(result.Err.back(), '\n');
    EXPECT_NE(result.Err.find(c.Message), std::string::npos) << result.Err;
    EXPECT_FALSE(fs::exists(File("dump.out")));
    EXPECT_FALSE(fs::exists(File("csv.out")));
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliBadInput,
    ::testing::Values(
        TBadInputCase{"UnknownOption", {"--frobnicate"}, "--frobnicate"},
        TBadInputCase{"StrayArgument", {"positron"}, "positron"},
        TBadInputCase{"CyclesNotANumber", {"--cycles", "many"}, "--cycles: 'many'"},
        TBadInputCase{"CyclesNegative", {"--cycles", "-1"}, "--cycles: '-1'"},
        TBadInputCase{"CyclesWithFraction", {"--cycles", "1.5"}, "--cycles: '1.5'"},
        TBadInputCase{"CyclesInExponentForm", {"--cycles", "1e3"}, "--cycles: '1e3'"},
        TBadInputCase{"CyclesBeyondRange", {"--cycles", "9223372036854775808"}, "--cycles"},
        TBadInputCase{"CyclesMissing", {"--cycles"}, "--cycles"},
        TBadInputCase{"SeedNotANumber", {"--seed", "x1"}, "--seed: 'x1'"},
        TBadInputCase{"SeedNegative", {"--seed", "-1"}, "--seed: '-1'"},
        TBadInputCase{"SeedHexadecimal", {"--seed", "0x10"}, "--seed: '0x10'"},
        TBadInputCase{"SeedBeyond64Bits", {"--seed", "18446744073709551616"}, "--seed"},
        TBadInputCase{"UnknownParticle", {"--particle", "kaon"}, "--particle: 'kaon'"},
        TBadInputCase{"ParticleNumberOutOfRange", {"--particle", "5"}, "--particle: '5'"},
        TBadInputCase{"ParticleNumberZero", {"--particle", "0"}, "--particle: '0'"},
        TBadInputCase{"EveryZero", {"--every", "0"}, "--every: '0'"},
        TBadInputCase{"ThreadsZero", {"--threads", "0"}, "--threads: '0'"},
        TBadInputCase{"ThreadsNotANumber", {"--threads", "two"}, "--threads: 'two'"},
        TBadInputCase{"ShotOfUnknownType", {"--shot", "field.gif"}, "--shot: 'field.gif'"},
        TBadInputCase{"ShotWithoutExtension", {"--shot", "field"}, "--shot: 'field'"},
        TBadInputCase{"ShotOfOnlyAnExtension", {"--shot", ".png"},
                      "--shot: '.png' has no name before the extension"},
        TBadInputCase{"ShotInAFolderOfOnlyAnExtension", {"--shot", "out/.BMP"},
                      "--shot: 'out/.BMP' has no name before the extension"},
        TBadInputCase{"ShotEmpty", {"--shot", ""}, "--shot: the file name is empty"},
        TBadInputCase{"ValueThatIsAnOption", {"--free", "--json"},
                      "--free: '--json' looks like an option"},
        TBadInputCase{"ValueThatIsTheHelpOption", {"--particle", "-h"},
                      "--particle: '-h' looks like an option"},
        TBadInputCase{"OptionTwice", {"--cycles", "1", "--cycles", "2"}, "--cycles"},
        TBadInputCase{"NoSettingsFile", {"--settings"}, "no settings file"}));

// The real binary, for what only its process shows: the exit status that
// reaches the shell, and what lands on its standard output and error.
struct TProcessCase
{
    const char* Name;
    std::vector<std::string> Arguments;
    int ExitStatus;
    bool WritesOut;
    bool WritesErr;
};

void PrintTo(const TProcessCase& c, std::ostream* out)
{
    *out << c.Name;
}

class CliProcess : public ToolTest, public ::testing::WithParamInterface<TProcessCase>
{
};

TEST_P(CliProcess, ExitStatusReachesTheShell)
{
    const TProcessCase& c = GetParam();
    std::vector<std::string> arguments = c.Arguments;
    for (std::string& argument : arguments)
        if (argument.starts_with("missing/"))
            argument = File(argument).string();

    const TToolResult result = RunTool(arguments, Temp.Get());

    EXPECT_EQ(result.Signal, 0);
    EXPECT_EQ(result.ExitStatus, c.ExitStatus) << result.Err;
    EXPECT_EQ(!result.Out.empty(), c.WritesOut) << result.Out;
    EXPECT_EQ(!result.Err.empty(), c.WritesErr) << result.Err;
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliProcess,
    ::testing::Values(
        TProcessCase{"Version", {"--version"}, 0, true, false},
        TProcessCase{"Run", {"--cycles", "5", "--free", "1000", "--seed", "1", "--json"}, 0, true,
                     false},
        TProcessCase{"Quiet", {"--cycles", "5", "--free", "1000", "--quiet"}, 0, false, false},
        TProcessCase{"UnwritableOutput", {"--dump", "missing/dump.csv"}, 1, false, true},
        TProcessCase{"BadOption", {"--frobnicate"}, 2, false, true},
        TProcessCase{"BadState", {"--load-state", "missing/run.state"}, 2, false, true}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace orlith::test
