// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "sim/state.h"
#include "tests/support/scenes.h"
#include "tool_test.h"

#include <cstdlib>

namespace orlith::test
{
namespace
{

// The first line of a dump: six columns, the count that the row checks below rely on.
constexpr const char* DumpHeader = "pool,index,x,y,heading,contact";

double ReadDouble(const std::string& text)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so anything left over, such as a stray
    // letter or a decimal comma, fails here.
    EXPECT_EQ(*end, '\0') << text;
    return value;
}

// The significant digits of a number text: at most 17 for a dump.
std::size_t SignificantDigits(const std::string& text)
{
    // The exponent is cut off first, as its digits say nothing about precision. Zeros before the
    // first other digit do not count, later ones do: 0.0050 has 2 significant digits.
    const std::string mantissa = text.substr(0, text.find_first_of("eE"));
    std::size_t digits = 0;
    bool leading = true;
    for (const char c : mantissa)
    {
        if (c < '0' || c > '9')
            continue;
        if (c != '0')
            leading = false;
        if (!leading)
            ++digits;
    }
    return digits;
}

class CliDump : public ToolTest
{
  protected:
    // Runs the tool and returns its dump.
    std::string Dump(std::vector<std::string> arguments, const std::string& name = "dump.csv")
    {
        arguments.insert(arguments.end(), {"--dump", File(name).string(), "--quiet"});
        const TToolResult result = Run(arguments);
        // Not fatal, as GoogleTest's ASSERT macros work only in functions that return void; after
        // a failed run the file is still read.
        EXPECT_EQ(result.ExitStatus, 0) << result.Err;
        return FileText(name);
    }
};

TEST_F(CliDump, WithoutCyclesHoldsTheInitialSceneExactly)
{
    // The scene the tool must build, built here with the simulation core.
    const auto expected = ProgramScene(KindProton, 99, 3000, 300);
    const std::vector<std::string> lines =
        Lines(Dump({"--particle", "proton", "--free", "3000", "--flux", "300", "--seed", "99",
                    "--cycles", "0"}));

    // Fatal, because the loop uses the line number to index the pools.
    ASSERT_EQ(lines.size(), 1u + 3000u + 300u);
    EXPECT_EQ(lines[0], DumpHeader);
    for (std::size_t line = 1; line < lines.size(); ++line)
    {
        const bool flux = line > 3000;
        const std::size_t index = flux ? line - 3001 : line - 1;
        const TGranule& point = flux ? expected->FluxPool[index] : expected->GranulePool[index];
        const std::vector<std::string> fields = Fields(lines[line]);
        ASSERT_EQ(fields.size(), 6u) << lines[line];
        EXPECT_EQ(fields[0], flux ? "flux" : "free");
        EXPECT_EQ(fields[1], std::to_string(index));
        // The comparison is exact: 17 significant digits are enough to give back the same double,
        // so no tolerance is needed.
        EXPECT_EQ(ReadDouble(fields[2]), point.X) << lines[line];
        EXPECT_EQ(ReadDouble(fields[3]), point.Y) << lines[line];
        EXPECT_EQ(ReadDouble(fields[4]), point.Heading) << lines[line];
        EXPECT_EQ(fields[5], std::to_string(point.Contact));
        for (std::size_t number = 2; number <= 4; ++number)
            EXPECT_LE(SignificantDigits(fields[number]), 17u) << lines[line];
    }
    // pi/2 needs all 17 digits to read back exactly.
    EXPECT_EQ(Fields(lines[3001])[4], "1.5707963267948966");
}

TEST_F(CliDump, SameSeedGivesTheSameDumpAndAnotherSeedAnother)
{
    const std::vector<std::string> arguments{"--cycles", "60", "--particle", "meson"};
    auto withSeed = [&](const char* seed, const std::string& name)
    {
        std::vector<std::string> all = arguments;
        all.insert(all.end(), {"--seed", seed});
        return Dump(all, name);
    };
    const std::string first = withSeed("123456789", "a.csv");
    const std::string again = withSeed("123456789", "b.csv");
    const std::string other = withSeed("123456790", "c.csv");

    // One header and 20500 points, the count used without --free or --flux.
    EXPECT_EQ(Lines(first).size(), 20501u);
    // Compared as a bool, so a failure does not print two whole dumps.
    EXPECT_TRUE(first == again);
    EXPECT_FALSE(first == other);
}

TEST_F(CliDump, TheReportedClockSeedReproducesTheRun)
{
    const TJsonObject json =
        RunJson({"--cycles", "40", "--free", "2000", "--dump", File("clock.csv").string()});
    ASSERT_EQ(json.count("seed"), 1u);
    const std::string seed = json.at("seed").Text;
    // Below 2^53 a double holds every whole number exactly, so a JSON reader that stores numbers
    // as doubles still gets the seed unchanged. The test itself passes on the seed's text.
    EXPECT_LT(std::stoull(seed), uint64_t{1} << 53) << "a clock seed must survive doubles";

    const std::string again = Dump({"--cycles", "40", "--free", "2000", "--seed", seed});
    EXPECT_TRUE(FileText("clock.csv") == again);
}

// Running in chunks for the time series must not change anything: the dump
// and the picture after 300 cycles in chunks of 7 equal those of one run.
TEST_F(CliDump, ChunksOfATimeSeriesChangeNothing)
{
    const std::vector<std::string> common{"--cycles", "300",        "--seed",
                                          "2024",     "--particle", "electron"};
    std::vector<std::string> whole = common;
    whole.insert(whole.end(), {"--shot", File("whole.bmp").string()});
    const std::string dumpWhole = Dump(whole, "whole.csv");

    std::vector<std::string> chunked = common;
    // 300 is not a multiple of 7, so the chunked run ends with a shorter chunk of 6 cycles.
    chunked.insert(chunked.end(), {"--shot", File("chunked.bmp").string(), "--csv",
                                   File("series.csv").string(), "--every", "7"});
    const std::string dumpChunked = Dump(chunked, "chunked.csv");

    EXPECT_TRUE(dumpWhole == dumpChunked);
    EXPECT_TRUE(FileText("whole.bmp") == FileText("chunked.bmp"));
    // Two empty pictures would also be equal; the size rules that out.
    EXPECT_EQ(FileText("whole.bmp").size(), 3000054u);
}

TEST_F(CliDump, TimeSeriesHasARowEveryKCyclesAndOneAtTheEnd)
{
    const TJsonObject json = RunJson(
        {"--cycles", "300", "--seed", "8", "--every", "7", "--csv", File("series.csv").string()});
    const std::vector<std::string> lines = Lines(FileText("series.csv"));

    // Header, 42 full intervals up to cycle 294, and a last row at 300.
    ASSERT_EQ(lines.size(), 1u + 42u + 1u);
    EXPECT_EQ(
        lines[0],
        "cycle,collisions,interval_collisions,seconds,cycles_per_second,collisions_per_cycle");
    int64_t previousCycle = 0;
    int64_t collisions = 0;
    int64_t intervalSum = 0;
    double seconds = 0;
    for (std::size_t row = 1; row < lines.size(); ++row)
    {
        const std::vector<std::string> fields = Fields(lines[row]);
        ASSERT_EQ(fields.size(), 6u) << lines[row];
        // Row 42 is cycle 294; the last row, 43, ends at 300 and covers only 6 cycles, so its rate
        // is divided by 6, not 7.
        const int64_t cycle = row < lines.size() - 1 ? static_cast<int64_t>(row) * 7 : 300;
        EXPECT_EQ(fields[0], std::to_string(cycle));
        const int64_t total = std::stoll(fields[1]);
        EXPECT_EQ(std::stoll(fields[2]), total - collisions) << lines[row];
        EXPECT_GE(ReadDouble(fields[3]), seconds);
        EXPECT_GE(ReadDouble(fields[4]), 0.0);
        // The tolerance is half a unit of the third decimal, so a rate rounded to three decimals
        // passes. The rate belongs to the interval, not to the run so far.
        EXPECT_NEAR(ReadDouble(fields[5]),
                    static_cast<double>(total - collisions) /
                        static_cast<double>(cycle - previousCycle),
                    0.0005)
            << lines[row];
        previousCycle = cycle;
        intervalSum += std::stoll(fields[2]);
        collisions = total;
        seconds = ReadDouble(fields[3]);
    }
    EXPECT_EQ(std::to_string(collisions), json.at("collisions").Text);
    // The intervals must add up to the total, with no collision lost or counted twice between
    // chunks; the check after it rules out a run where everything is 0.
    EXPECT_EQ(intervalSum, collisions);
    EXPECT_GT(collisions, 0);
}

// The engine's threads share the work of a cycle, never its results: the
// same dump for one thread and for several, each reported in the JSON.
TEST_F(CliDump, IsTheSameForAnyNumberOfThreads)
{
    const std::vector<std::string> run = {"--particle", "electron", "--free",   "30000",
                                          "--seed",     "8",        "--cycles", "300"};
    std::vector<std::string> one = run;
    one.insert(one.end(), {"--threads", "1"});
    std::vector<std::string> three = run;
    three.insert(three.end(), {"--threads", "3"});
    EXPECT_EQ(Dump(one, "one.csv"), Dump(three, "three.csv"));

    // The run is repeated with --json because Dump returns only the file, not stdout.
    three.push_back("--json");
    const TJsonObject json = RunJson(three);
    ASSERT_EQ(json.count("threads"), 1u);
    EXPECT_EQ(json.at("threads").Text, "3");
}

} // namespace
} // namespace orlith::test
