// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "cli/options.h"
#include "tool_test.h"

#include <algorithm>
#include <functional>
#include <limits>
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
    // The match is exact, newline included, so this text has to change whenever the product
    // version does.
    EXPECT_EQ(result.Out, "7.1.0.0\n");
    EXPECT_EQ(result.Err, "");
}

TEST_F(CliCommandLine, HelpNamesEveryOptionAndTheExitStatuses)
{
    const TToolResult result = Run({"--help"});
    EXPECT_EQ(result.ExitStatus, 0);
    EXPECT_EQ(result.Err, "");
    // A missing option does not stop the loop, as EXPECT is not fatal; the streamed name tells
    // which one failed.
    for (const char* option : {"--particle", "--free", "--flux", "--diameter", "--step", "--cycles",
                               "--seed", "--settings", "--dump", "--shot", "--csv", "--every",
                               "--threads", "--json", "--quiet", "--help", "--version"})
        EXPECT_NE(result.Out.find(option), std::string::npos) << option;
    // The column list is the same text as DumpHeader in dump_test.cpp, so a change to the dump's
    // columns has to reach the help and both tests.
    for (const char* text : {"pool,index,x,y,heading,contact", "130", "positron, electron"})
        EXPECT_NE(result.Out.find(text), std::string::npos) << text;
}

TEST_F(CliCommandLine, SummaryShowsTheValuesUsedAndTheSeed)
{
    // Two values here cannot be used as given. Texts for --free and --flux are corrected and
    // reported while the run still ends with 0, unlike a bad --cycles or --seed, which CliBadInput
    // expects to be refused with 2.
    const TToolResult result = Run({"--cycles", "20", "--seed", "77", "--free", "abc", "--flux",
                                    "250", "--particle", "electron"});
    EXPECT_EQ(result.ExitStatus, 0);
    // The texts replaced are said, in the window's words.
    EXPECT_EQ(result.Err, "orlith-sim: --free: \"abc\" is not a whole number; 20000 is used\n"
                          "orlith-sim: --flux: 250 is rounded down to 200\n");
    const std::vector<std::string> lines = Lines(result.Out);
    // Each entry must equal a whole output line, so the padding between label and value counts,
    // while other lines and the order are left open. The values are those after correction: 20000
    // free and 200 flux make a total of 20200, not 20250.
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

// GoogleTest finds this overload through the namespace of its argument and prints the case's name
// in failure messages instead of the raw bytes of the struct.
void PrintTo(const TBadInputCase& c, std::ostream* out)
{
    *out << c.Name;
}

// ToolTest already brings the GoogleTest base class, so only the parameter interface is added;
// TestWithParam would bring that base in a second time.
class CliBadInput : public ToolTest, public ::testing::WithParamInterface<TBadInputCase>
{
};

TEST_P(CliBadInput, ExitsWithStatus2AndOneLineBeforeAnythingRuns)
{
    const TBadInputCase& c = GetParam();
    std::vector<std::string> arguments = c.Arguments;
    // Both options go in front, so a case that ends in an option without its value, such as a lone
    // --cycles, still ends the command line and finds no word to take. Skipping the two dashes
    // turns --dump into the file name dump.out. DumpToADash thereby gives --dump twice, and the
    // message it expects is the one about the dash, not the repetition.
    for (const char* output : {"--dump", "--csv"})
        arguments.insert(arguments.begin(),
                         {output, File(std::string(output + 2) + ".out").string()});

    const TToolResult result = Run(arguments);

    EXPECT_EQ(result.ExitStatus, 2);
    EXPECT_EQ(result.Out, "");
    // With position 0, rfind can match only at the start, so this checks a prefix.
    EXPECT_EQ(result.Err.rfind("orlith-sim: ", 0), 0u) << result.Err;
    // One newline in all, and a newline as the last character, together mean exactly one complete
    // line.
    EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << result.Err;
    EXPECT_EQ(result.Err.back(), '\n');
    EXPECT_NE(result.Err.find(c.Message), std::string::npos) << result.Err;
    // These names must match those built in the loop above, or the checks would pass without
    // looking at the right files.
    EXPECT_FALSE(fs::exists(File("dump.out")));
    EXPECT_FALSE(fs::exists(File("csv.out")));
}

// Some cases sit one step past what CliParsedOptions accepts: 9223372036854775808 is one above the
// largest int64_t, 18446744073709551616 one above the largest uint64_t, and particle 5 follows the
// accepted 4. NoSettingsFile holds only while the tool finds no settings file when the test runs.
// No name function is given, so GoogleTest numbers these tests by position, and a case inserted in
// the middle shifts the numbers after it.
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
        TBadInputCase{"ShotOfOnlyAnExtension",
                      {"--shot", ".png"},
                      "--shot: '.png' has no name before the extension"},
        TBadInputCase{"ShotInAFolderOfOnlyAnExtension",
                      {"--shot", "out/.BMP"},
                      "--shot: 'out/.BMP' has no name before the extension"},
        TBadInputCase{"ShotEmpty", {"--shot", ""}, "--shot: the file name is empty"},
        TBadInputCase{
            "ValueThatIsAnOption", {"--free", "--json"}, "--free: '--json' looks like an option"},
        TBadInputCase{"ValueThatIsTheHelpOption",
                      {"--particle", "-h"},
                      "--particle: '-h' looks like an option"},
        TBadInputCase{"SaveStateThatIsAnOption",
                      {"--cycles", "600", "--save-state", "--json"},
                      "--save-state: '--json' looks like an option, not a file name"},
        TBadInputCase{
            "SaveStateEmpty", {"--save-state", ""}, "--save-state: the file name is empty"},
        TBadInputCase{"LoadStateThatIsAnOption",
                      {"--load-state", "--quiet"},
                      "--load-state: '--quiet' looks like an option"},
        TBadInputCase{"DumpToADash", {"--dump", "-"}, "--dump: '-' looks like an option"},
        TBadInputCase{
            "ShotStartingWithADash", {"--shot", "-field.png"}, "is given as ./-field.png"},
        TBadInputCase{"OptionTwice", {"--cycles", "1", "--cycles", "2"}, "--cycles"},
        TBadInputCase{"NoSettingsFile", {"--settings"}, "no settings file"}));

// Every option that names a file refuses, through the one check of file names,
// a value that looks like an option and an empty one, before the option's own
// checks (the extension of --shot or --video).
class CliFileOption : public ToolTest, public ::testing::WithParamInterface<TFileOption>
{
};

TEST_P(CliFileOption, RefusesAValueThatLooksLikeAnOptionOrIsEmpty)
{
    const std::string option = GetParam().Name;
    for (const std::string value : {"--json", "-", "-x.png", ""})
    {
        // The words before the option form a valid run that would write dump.csv, so a value
        // wrongly accepted leaves a trace for the check after the loop. Where the option is --dump
        // itself it appears twice, and the complaint about the name must still be the one
        // reported.
        const TToolResult result =
            Run({"--cycles", "1", "--dump", File("dump.csv").string(), option, value});
        EXPECT_EQ(result.ExitStatus, 2) << option << " " << value;
        // For --shot with -x.png the line must begin with "orlith-sim: --shot: '-x.png' looks like
        // an option". Only the beginning is compared, so an explanation may follow.
        const std::string expected =
            value.empty() ? "the file name is empty" : "'" + value + "' looks like an option";
        EXPECT_EQ(result.Err.rfind("orlith-sim: " + option + ": " + expected, 0), 0u) << result.Err;
        EXPECT_EQ(result.Out, "");
    }
    EXPECT_FALSE(fs::exists(File("dump.csv")));
    // A value taken for a file name would leave a file called --json in the test's folder.
    EXPECT_FALSE(fs::exists(Temp.Get() / "--json"));
}

INSTANTIATE_TEST_SUITE_P(Cli, CliFileOption, ::testing::ValuesIn(FileOptions),
                         [](const auto& info)
                         {
                             // GoogleTest takes only letters, digits and underscores in test
                             // names, so the leading dashes are skipped and the inner ones erased:
                             // --save-state becomes savestate. Names must stay unique, so two
                             // options may not differ in dashes alone.
                             std::string name = info.param.Name + 2;
                             std::erase(name, '-');
                             return name;
                         });

// The options of a run as the parser hands them over: what was given, and
// the defaults for the rest.
struct TParsedCase
{
    const char* Name;
    std::vector<std::string> Arguments;
    // Tells whether the parsed options are as expected. A false result names the case but not the
    // field, so a long condition has to be taken apart by hand.
    std::function<bool(const TOptions&)> Holds;
};

void PrintTo(const TParsedCase& c, std::ostream* out)
{
    *out << c.Name;
}

class CliParsedOptions : public ::testing::TestWithParam<TParsedCase>
{
};

TEST_P(CliParsedOptions, HoldTheValuesGiven)
{
    const TParsedLine parsed = ParseArguments(GetParam().Arguments);

    // This check must be fatal, because the last one dereferences Run, which may hold no value.
    ASSERT_TRUE(parsed.Line.Run.has_value()) << parsed.Err;
    EXPECT_EQ(parsed.Out, "");
    EXPECT_EQ(parsed.Err, "");
    EXPECT_TRUE(GetParam().Holds(*parsed.Line.Run));
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliParsedOptions,
    ::testing::Values(
        TParsedCase{"Defaults",
                    {},
                    [](const TOptions& o)
                    {
                        // An option that was not given is an empty optional, while the plain
                        // numbers carry their defaults. Here 0 threads means that --threads was
                        // absent, since a 0 from the user is refused, as ThreadsZero in
                        // CliBadInput shows.
                        return !o.ParticleKind && !o.Free && !o.Flux && !o.Diameter && !o.Step &&
                               !o.FromSettings && o.Cycles == 1000 && !o.Seed && !o.DumpFile &&
                               !o.ShotFile && o.Every == 100 && o.Threads == 0 &&
                               o.FrameEvery == 10 && o.DensitySize == 500 && !o.LoadStateFile &&
                               !o.SaveStateFile && !o.Json && !o.Quiet;
                    }},
        // Leading zeros are decimal, never octal.
        TParsedCase{"LeadingZerosAreDecimal",
                    {"--cycles", "010", "--every", "007", "--threads", "08", "--seed", "010",
                     "--frame-every", "020", "--density-size", "0100"},
                    [](const TOptions& o)
                    {
                        // Read as octal, 010 would give 8 and 020 would give 16, and 08 would not
                        // be a valid number at all.
                        return o.Cycles == 10 && o.Every == 7 && o.Threads == 8 && o.Seed == 10u &&
                               o.FrameEvery == 20 && o.DensitySize == 100;
                    }},
        TParsedCase{"LargestValues",
                    {"--cycles", "9223372036854775807", "--seed", "18446744073709551615",
                     "--threads", "64", "--density-size", "4000"},
                    [](const TOptions& o)
                    {
                        // The largest values that still fit; one more in --cycles or --seed is
                        // refused in CliBadInput.
                        return o.Cycles == std::numeric_limits<int64_t>::max() &&
                               o.Seed == std::numeric_limits<uint64_t>::max() && o.Threads == 64 &&
                               o.DensitySize == 4000;
                    }},
        TParsedCase{"TextsAsGiven",
                    {"--free", "", "--flux", " 7 ", "--diameter", "0,02", "--step", "x"},
                    [](const TOptions& o) {
                        // The parser keeps these texts as they are, blanks and decimal comma
                        // included. Correcting them comes later, as the summary test shows with
                        // abc and 250, so a number check moved into the parser would break this
                        // case.
                        return o.Free == "" && o.Flux == " 7 " && o.Diameter == "0,02" &&
                               o.Step == "x";
                    }},
        TParsedCase{"ParticleByName",
                    {"--particle", "meson"},
                    [](const TOptions& o) { return o.ParticleKind == 3; }},
        TParsedCase{"ParticleByNumber",
                    {"--particle", "4"},
                    [](const TOptions& o) { return o.ParticleKind == 4; }},
        TParsedCase{"ShotFormatFromTheExtension",
                    {"--shot", "Field.Png"},
                    [](const TOptions& o)
                    { return o.ShotFile == "Field.Png" && o.ShotFormat == TPictureFormat::Png; }},
        TParsedCase{"Files",
                    {"--dump", "d.csv", "--csv", "s.csv", "--density", "m.png", "--density-csv",
                     "m.csv", "--save-state", "r.state", "--settings", "--json", "--quiet"},
                    [](const TOptions& o)
                    {
                        // --settings takes no value: the --json after it is read as an option of
                        // its own, so both flags must be set.
                        return o.DumpFile == "d.csv" && o.CsvFile == "s.csv" &&
                               o.DensityFile == "m.png" && o.DensityCsvFile == "m.csv" &&
                               o.SaveStateFile == "r.state" && o.FromSettings && o.Json && o.Quiet;
                    }},
        TParsedCase{"LoadState",
                    {"--load-state", "r.state", "--cycles", "5"},
                    [](const TOptions& o)
                    { return o.LoadStateFile == "r.state" && o.Cycles == 5; }},
        TParsedCase{"FileStartingWithADashThroughItsFolder",
                    {"--save-state", "./-r.state", "--shot", "./-f.png"},
                    [](const TOptions& o)
                    { return o.SaveStateFile == "./-r.state" && o.ShotFile == "./-f.png"; }}),
    [](const auto& info) { return std::string(info.param.Name); });

// The real binary, for what only its process shows: the exit status that
// reaches the shell, and what lands on its standard output and error.
struct TProcessCase
{
    const char* Name;
    std::vector<std::string> Arguments;
    int ExitStatus;
    // This flag and the next say whether a stream must have text at all; false demands silence,
    // not just a different text.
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
    // Only paths that begin with missing/ move into the test's folder. Nothing here creates that
    // subfolder, so missing/dump.csv cannot be written and missing/run.state cannot be read.
    for (std::string& argument : arguments)
        if (argument.starts_with("missing/"))
            argument = File(argument).string();

    const TToolResult result = RunTool(arguments, Temp.Get());

    // A process ended by a signal has no exit status of its own, so the two are checked apart.
    EXPECT_EQ(result.Signal, 0);
    EXPECT_EQ(result.ExitStatus, c.ExitStatus) << result.Err;
    EXPECT_EQ(!result.Out.empty(), c.WritesOut) << result.Out;
    EXPECT_EQ(!result.Err.empty(), c.WritesErr) << result.Err;
}

// Exit status 1 stands for an output that cannot be written, 2 for a refused command line or a
// state that cannot be loaded. UnwritableOutput is not quiet and still expects an empty stdout, so
// the dump's path has to fail before a summary is printed. The case names end up in the test names
// and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliProcess,
    ::testing::Values(
        TProcessCase{"Version", {"--version"}, 0, true, false},
        TProcessCase{
            "Run", {"--cycles", "5", "--free", "1000", "--seed", "1", "--json"}, 0, true, false},
        TProcessCase{"Quiet", {"--cycles", "5", "--free", "1000", "--quiet"}, 0, false, false},
        TProcessCase{"UnwritableOutput", {"--dump", "missing/dump.csv"}, 1, false, true},
        TProcessCase{"BadOption", {"--frobnicate"}, 2, false, true},
        TProcessCase{"SaveStateThatIsAnOption", {"--save-state", "--json"}, 2, false, true},
        TProcessCase{"EmptySaveState", {"--save-state", ""}, 2, false, true},
        TProcessCase{"BadState", {"--load-state", "missing/run.state"}, 2, false, true}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace orlith::test
