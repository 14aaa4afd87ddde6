// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "tool_test.h"

#include <cstdlib>
#include <ostream>
#include <set>

namespace orlith::test
{
namespace
{

// Parameter texts given to the tool, the values that it must report after
// normalising them as the window does, and what it says on the error stream
// of each text it replaced, in the words of the window's tooltips.
struct TNormalisedCase
{
    // Printed by PrintTo when a case fails. The instantiation below passes no name generator, so
    // GoogleTest numbers the tests by position and this name does not become part of the test's
    // name.
    const char* Name;
    // Placed ahead of the options that the test appends itself, so a case should not set --cycles,
    // --seed or --quiet. A parameter that is left out here is expected at its default.
    std::vector<std::string> Arguments;
    // The count after limiting, not the one asked for: 500 becomes 1000 and 100000 becomes 49000.
    // Text that is no whole number falls back to 20000.
    int Free;
    // Expected in whole hundreds, rounded down and kept within 0 to 1000: 150 becomes 100, 1999
    // becomes 1000 and -5 becomes 0.
    int Flux;
    double Diameter;
    // The accepted range follows the Diameter in use: the cases put its ends at a twentieth and a
    // half of it, and a replaced Step is a tenth of it. For 0.01 that is 0.0005 to 0.005 with
    // 0.001 as the replacement; for 0.05 it is 0.0025 to 0.025 with 0.005. A Step left out stays
    // at 0.002 as long as that lies in the range.
    double Step;
    // The tool's own writing of the value, not an echo of the argument: " 0.006 " is expected back
    // as "0.006", and a Step of "6e-4" as "0.0006".
    const char* DiameterText;
    const char* StepText;
    // One line for each replaced text, in the order free, flux, diameter, step, whatever the order
    // of the arguments. It comes last and has a default, so that cases in which nothing is
    // replaced can leave it out.
    const char* Corrections = "";
};

// GoogleTest finds this through the namespace of the case type, so it must stay in the same
// namespace as the struct.
void PrintTo(const TNormalisedCase& c, std::ostream* out)
{
    *out << c.Name;
}

class CliNormalisedParameters : public ToolTest,
                                public ::testing::WithParamInterface<TNormalisedCase>
{
};

// Gives -1 for a missing key. No value expected in these tests is negative, so a missing key fails
// the comparison instead of passing by chance.
double Number(const TJsonObject& object, const std::string& key)
{
    const auto found = object.find(key);
    // A number that the tool wrongly put in quotes counts as missing too: "20000" as a string
    // gives -1, not 20000.
    if (found == object.end() || found->second.IsString)
        return -1;
    return std::strtod(found->second.Text.c_str(), nullptr);
}

// Works for strings and numbers alike and compares a number as it was written, without rounding.
// The fallback matches no expected text, so a missing key shows up plainly in the failure message.
std::string Text(const TJsonObject& object, const std::string& key)
{
    const auto found = object.find(key);
    return found == object.end() ? "<missing>" : found->second.Text;
}

// With no cycles to run, the report shows the normalised parameters alone, and the cycle and
// collision counts must both be 0.
TEST_P(CliNormalisedParameters, JsonReportsTheValuesUsed)
{
    const TNormalisedCase& c = GetParam();
    std::vector<std::string> arguments = c.Arguments;
    // The corrections are said even when nothing else is.
    arguments.insert(arguments.end(), {"--cycles", "0", "--seed", "5", "--quiet"});

    const TJsonObject json = RunJson(arguments, {}, c.Corrections);

    EXPECT_EQ(Number(json, "free"), c.Free);
    EXPECT_EQ(Number(json, "flux"), c.Flux);
    EXPECT_EQ(Number(json, "total"), c.Free + c.Flux);
    // Exact equality is intended: the reported number must read back as the very double that the
    // literal in the case denotes.
    EXPECT_EQ(Number(json, "diameter"), c.Diameter);
    EXPECT_EQ(Number(json, "step"), c.Step);
    EXPECT_EQ(Text(json, "diameter_text"), c.DiameterText);
    EXPECT_EQ(Text(json, "step_text"), c.StepText);
    EXPECT_EQ(Text(json, "cycles"), "0");
    EXPECT_EQ(Text(json, "collisions"), "0");
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliNormalisedParameters,
    ::testing::Values(
        TNormalisedCase{"Defaults", {}, 20000, 500, 0.01, 0.002, "0.01", "0.002"},
        TNormalisedCase{"TextsThatAreNoNumbers",
                        {"--free", "many", "--flux", "", "--diameter", "wide", "--step", "x"},
                        20000,
                        500,
                        0.01,
                        0.001,
                        "0.01",
                        "0.001",
                        "orlith-sim: --free: \"many\" is not a whole number; 20000 is used\n"
                        "orlith-sim: --flux: The field was empty; 500 is used\n"
                        "orlith-sim: --diameter: \"wide\" is not a number; 0.01 is used\n"
                        "orlith-sim: --step: \"x\" is not a number; 0.001 is used\n"},
        TNormalisedCase{"DecimalCommaIsNoNumber",
                        {"--diameter", "0,02", "--step", "0,004"},
                        20000,
                        500,
                        0.01,
                        0.001,
                        "0.01",
                        "0.001",
                        "orlith-sim: --diameter: \"0,02\" is not a number (the decimal separator "
                        "is \".\"); 0.01 is used\n"
                        "orlith-sim: --step: \"0,004\" is not a number (the decimal separator is "
                        "\".\"); 0.001 is used\n"},
        TNormalisedCase{
            "LimitsStay",
            {"--free", "49000", "--flux", "1000", "--diameter", "0.05", "--step", "0.025"},
            49000,
            1000,
            0.05,
            0.025,
            "0.05",
            "0.025"},
        TNormalisedCase{"StepTestedAgainstTheNewDiameter",
                        {"--diameter", "0.1", "--step", "0.004"},
                        20000,
                        500,
                        0.01,
                        0.004,
                        "0.01",
                        "0.004",
                        "orlith-sim: --diameter: 0.1 is above the maximum 0.05; 0.01 is used\n"},
        TNormalisedCase{"StepTooSmall",
                        {"--step", "0.0004"},
                        20000,
                        500,
                        0.01,
                        0.001,
                        "0.01",
                        "0.001",
                        "orlith-sim: --step: 0.0004 is below the minimum 0.0005; 0.001 is used\n"},
        TNormalisedCase{"SmallDiameterAndStep",
                        {"--diameter", " 0.006 ", "--step", "6e-4"},
                        20000,
                        500,
                        0.006,
                        0.0006,
                        "0.006",
                        "0.0006"},
        TNormalisedCase{"CountsRoundedAndClamped",
                        {"--free", "500", "--flux", "150"},
                        1000,
                        100,
                        0.01,
                        0.002,
                        "0.01",
                        "0.002",
                        "orlith-sim: --free: 500 is below the minimum 1000\n"
                        "orlith-sim: --flux: 150 is rounded down to 100\n"},
        TNormalisedCase{"NegativeFlux",
                        {"--flux", "-5"},
                        20000,
                        0,
                        0.01,
                        0.002,
                        "0.01",
                        "0.002",
                        "orlith-sim: --flux: -5 is below the minimum 0\n"},
        TNormalisedCase{"FreeCappedByTheFlux",
                        {"--free", "100000", "--flux", "1999"},
                        49000,
                        1000,
                        0.01,
                        0.002,
                        "0.01",
                        "0.002",
                        "orlith-sim: --free: 100000 is above the maximum 49000\n"
                        "orlith-sim: --flux: 1999 is above the maximum 1000\n"},
        // Texts that scripts have given, taken for what they meant.
        TNormalisedCase{"GroupedOrAbbreviatedCounts",
                        {"--free", "25k", "--flux", "1,000"},
                        20000,
                        500,
                        0.01,
                        0.002,
                        "0.01",
                        "0.002",
                        "orlith-sim: --free: \"25k\" is not a whole number; 20000 is used\n"
                        "orlith-sim: --flux: \"1,000\" is not a whole number; 500 is used\n"},
        TNormalisedCase{"NotANumberAndTooLarge",
                        {"--diameter", "nan", "--flux", "5000", "--step", "0.02"},
                        20000,
                        1000,
                        0.01,
                        0.001,
                        "0.01",
                        "0.001",
                        "orlith-sim: --flux: 5000 is above the maximum 1000\n"
                        "orlith-sim: --diameter: \"nan\" is not a number; 0.01 is used\n"
                        "orlith-sim: --step: 0.02 is above the maximum 0.005; 0.001 is used\n"},
        // The default Step is below the smallest for the largest Diameter.
        TNormalisedCase{"DefaultStepReplaced",
                        {"--diameter", "0.05"},
                        20000,
                        500,
                        0.05,
                        0.005,
                        "0.05",
                        "0.005",
                        "orlith-sim: --step (default): 0.002 is below the minimum 0.0025; 0.005 is "
                        "used\n"}));

struct TParticleCase
{
    const char* Text;
    // The report gives the number even when the particle was chosen by name, so "meson" and "3"
    // both expect 3.
    int Kind;
};

void PrintTo(const TParticleCase& c, std::ostream* out)
{
    *out << c.Text;
}

class CliParticle : public ToolTest, public ::testing::WithParamInterface<TParticleCase>
{
};

TEST_P(CliParticle, NameOrNumberChoosesTheParticle)
{
    // No cycles and the smallest accepted free count keep each of these runs short, since only the
    // choice of particle matters.
    const TJsonObject json =
        RunJson({"--particle", GetParam().Text, "--cycles", "0", "--free", "1000"});
    EXPECT_EQ(Text(json, "particle"), std::to_string(GetParam().Kind));
}

INSTANTIATE_TEST_SUITE_P(Cli, CliParticle,
                         ::testing::Values(TParticleCase{"positron", 1},
                                           TParticleCase{"electron", 2}, TParticleCase{"meson", 3},
                                           TParticleCase{"proton", 4}, TParticleCase{"1", 1},
                                           TParticleCase{"2", 2}, TParticleCase{"3", 3},
                                           TParticleCase{"4", 4}));

using CliJson = ToolTest;

TEST_F(CliJson, HoldsExactlyTheDocumentedKeys)
{
    // The seed is the largest unsigned 64-bit value, 2^64 - 1. The run needs some cycles because
    // the checks at the end want collisions and a measured time above zero.
    const TJsonObject json = RunJson({"--cycles", "30", "--seed", "18446744073709551615"});

    std::set<std::string> keys;
    for (const auto& [key, value] : json)
        keys.insert(key);
    // Comparing whole sets catches an extra key as well as a missing one, so a key added to the
    // tool's report must be added here. The order of the names does not matter.
    const std::set<std::string> expected{
        "particle",          "free",      "flux", "total",  "diameter",   "step",
        "diameter_text",     "step_text", "seed", "cycles", "collisions", "seconds",
        "cycles_per_second", "threads"};
    EXPECT_EQ(keys, expected);
    // Just the two texts may be JSON strings; every other value, the seed included, must be a bare
    // number.
    for (const auto& [key, value] : json)
        EXPECT_EQ(value.IsString, key == "diameter_text" || key == "step_text") << key;
    // Compared as text because a double cannot hold this value: Number would round it to
    // 18446744073709551616 and hide an error in the last digits.
    EXPECT_EQ(Text(json, "seed"), "18446744073709551615");
    EXPECT_EQ(Text(json, "cycles"), "30");
    // The collision count and timings differ from run to run or with the model, so only their sign
    // is checked. A missing key gives -1 and fails here as well.
    EXPECT_GT(Number(json, "collisions"), 0);
    EXPECT_GT(Number(json, "seconds"), 0);
    EXPECT_GT(Number(json, "cycles_per_second"), 0);
}

} // namespace
} // namespace orlith::test
