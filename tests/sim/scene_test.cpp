// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "sim/bodies.h"
#include "sim/scene.h"
#include "sim/start_up.h"
#include "tests/support/scenes.h"
#include "tests/support/state_hash.h"

#include <bit>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <vector>

namespace orlith
{
namespace
{

// Checks how a scene is set up from the parameter texts: the correction of the numbers, the
// placement of free granules and flux points, the hooks and the reproducibility of the result. A
// typical test puts texts into the fields, lets SetUpScene read them, and then compares the state,
// the texts written back or both. The seed is fixed and each test starts from a fresh state, so
// the draws, and with them the golden hashes at the end, repeat from run to run.
constexpr uint64_t TestSeed = 42;

// GoogleTest builds a new fixture for each test, so the state starts from StartUp with
// KindPositron and the default texts, and nothing a test changes in them reaches the next one.
class SceneTest : public testing::Test
{
  protected:
    SceneTest()
    {
        StartUp(*state, TestSeed, KindPositron);
        SetParameterTexts(fields, DefaultParameterTexts());
    }

    std::string Text(TParameterField field) const { return fields.Text(field); }

    std::unique_ptr<SimulationState> state = std::make_unique<SimulationState>();
    PlainParameterFields fields;
};

// The first four members are the typed texts, the rest what SetUpScene must make of them. Total
// and FluxShown have no member because they follow from the two counts.
struct NormaliseCase
{
    const char* free;
    const char* flux;
    const char* diameter;
    const char* step;
    int32_t freeCount;
    int32_t fluxCount;
    double diameterValue;
    double stepValue;
    const char* diameterText;
    const char* stepText;
};

class NormaliseTest : public SceneTest, public testing::WithParamInterface<NormaliseCase>
{
};

TEST_P(NormaliseTest, CorrectsAndWritesBackTheTexts)
{
    const NormaliseCase& c = GetParam();
    SetParameterTexts(fields, {c.free, c.flux, c.diameter, c.step});

    SetUpScene(*state, fields);

    EXPECT_EQ(state->FreeCount, c.freeCount);
    EXPECT_EQ(state->FluxCount, c.fluxCount);
    EXPECT_EQ(state->TotalCount, c.freeCount + c.fluxCount);
    EXPECT_EQ(state->Diameter, c.diameterValue);
    // Compared exactly, so a row must give Step by the same arithmetic: 0.006 / 10 and the literal
    // 0.0006 need not be the same double, even though both are written as 0.0006.
    EXPECT_EQ(state->Step, c.stepValue);
    EXPECT_EQ(state->FluxShown, c.fluxCount);
    EXPECT_EQ(Text(TParameterField::Free), std::to_string(c.freeCount));
    EXPECT_EQ(Text(TParameterField::Flux), std::to_string(c.fluxCount));
    EXPECT_EQ(Text(TParameterField::Total), std::to_string(c.freeCount + c.fluxCount));
    EXPECT_EQ(Text(TParameterField::Diameter), c.diameterText);
    EXPECT_EQ(Text(TParameterField::Step), c.stepText);
}

INSTANTIATE_TEST_SUITE_P(
    Parameters, NormaliseTest,
    testing::Values(
        // Defaults stay.
        NormaliseCase{"20000", "500", "0.01", "0.002", 20000, 500, 0.01, 0.002, "0.01", "0.002"},
        // Diameter: limits stay, anything else takes 0.01.
        NormaliseCase{"20000", "500", "abc", "0.002", 20000, 500, 0.01, 0.002, "0.01", "0.002"},
        NormaliseCase{"20000", "500", "0.05", "0.02", 20000, 500, 0.05, 0.02, "0.05", "0.02"},
        NormaliseCase{"20000", "500", "0.005", "0.001", 20000, 500, 0.005, 0.001, "0.005", "0.001"},
        NormaliseCase{"20000", "500", "0.051", "0.002", 20000, 500, 0.01, 0.002, "0.01", "0.002"},
        NormaliseCase{"20000", "500", "0.0049", "0.002", 20000, 500, 0.01, 0.002, "0.01", "0.002"},
        NormaliseCase{"20000", "500", "0", "0.002", 20000, 500, 0.01, 0.002, "0.01", "0.002"},
        NormaliseCase{"20000", "500", "-0.02", "0.002", 20000, 500, 0.01, 0.002, "0.01", "0.002"},
        // Step with Diameter 0.01: 0.005 and 0.0005 stay, the rest takes 0.001.
        NormaliseCase{"20000", "500", "0.01", "0.005", 20000, 500, 0.01, 0.005, "0.01", "0.005"},
        NormaliseCase{"20000", "500", "0.01", "0.0005", 20000, 500, 0.01, 0.0005, "0.01", "0.0005"},
        NormaliseCase{"20000", "500", "0.01", "0.0051", 20000, 500, 0.01, 0.001, "0.01", "0.001"},
        NormaliseCase{"20000", "500", "0.01", "0.0004", 20000, 500, 0.01, 0.001, "0.01", "0.001"},
        NormaliseCase{"20000", "500", "0.01", "", 20000, 500, 0.01, 0.001, "0.01", "0.001"},
        // Step is tested against the corrected Diameter.
        NormaliseCase{"20000", "500", "0.1", "0.004", 20000, 500, 0.01, 0.004, "0.01", "0.004"},
        // Diameter / 10 written without noise.
        NormaliseCase{"20000", "500", "0.006", "x", 20000, 500, 0.006, 0.006 / 10, "0.006",
                      "0.0006"},
        // Flux: rounded down to hundreds, clamped to 0..1000.
        NormaliseCase{"20000", "150", "0.01", "0.002", 20000, 100, 0.01, 0.002, "0.01", "0.002"},
        NormaliseCase{"20000", "99", "0.01", "0.002", 20000, 0, 0.01, 0.002, "0.01", "0.002"},
        NormaliseCase{"20000", "-5", "0.01", "0.002", 20000, 0, 0.01, 0.002, "0.01", "0.002"},
        NormaliseCase{"20000", "1999", "0.01", "0.002", 20000, 1000, 0.01, 0.002, "0.01", "0.002"},
        NormaliseCase{"20000", "1000", "0.01", "0.002", 20000, 1000, 0.01, 0.002, "0.01", "0.002"},
        NormaliseCase{"20000", "lots", "0.01", "0.002", 20000, 500, 0.01, 0.002, "0.01", "0.002"},
        NormaliseCase{"20000", "2147483647", "0.01", "0.002", 20000, 1000, 0.01, 0.002, "0.01",
                      "0.002"},
        // Free: at least 1000, at most 50000 - Flux, the sum never overflows.
        NormaliseCase{"500", "500", "0.01", "0.002", 1000, 500, 0.01, 0.002, "0.01", "0.002"},
        NormaliseCase{"60000", "500", "0.01", "0.002", 49500, 500, 0.01, 0.002, "0.01", "0.002"},
        NormaliseCase{"100000", "1000", "0.01", "0.002", 49000, 1000, 0.01, 0.002, "0.01", "0.002"},
        NormaliseCase{"2147483647", "1000", "0.01", "0.002", 49000, 1000, 0.01, 0.002, "0.01",
                      "0.002"},
        NormaliseCase{"-2147483648", "0", "0.01", "0.002", 1000, 0, 0.01, 0.002, "0.01", "0.002"},
        NormaliseCase{"many", "500", "0.01", "0.002", 20000, 500, 0.01, 0.002, "0.01", "0.002"},
        NormaliseCase{"1.5", "500", "0.01", "0.002", 20000, 500, 0.01, 0.002, "0.01", "0.002"}));

TEST_F(SceneTest, DefaultTextsAreKeptAsTheyStand)
{
    // The defaults are what a program shows before its first scene: they
    // must come back from the setup unchanged, in either decimal notation.
    for (const char separator : {'.', ','})
    {
        const TParameterTexts defaults = DefaultParameterTexts(separator);
        const std::string point = separator == '.' ? "0.0" : "0,0";
        EXPECT_EQ(defaults, (TParameterTexts{"20000", "500", point + "1", point + "02"}));

        PlainParameterFields texts(separator);
        SetParameterTexts(texts, defaults);
        // Both passes use the same state, so the second setup must also cope with the numbers left
        // by the first.
        SetUpScene(*state, texts);
        EXPECT_EQ(ParameterTextsOf(texts), defaults);
        EXPECT_EQ(state->Step, state->Diameter / 5);
    }
}

TEST_F(SceneTest, CommaLocaleReadsAndWritesCommas)
{
    PlainParameterFields comma(',');
    comma.SetText(TParameterField::Free, "20000");
    comma.SetText(TParameterField::Flux, "500");
    comma.SetText(TParameterField::Diameter, "0,02");
    comma.SetText(TParameterField::Step, "0.004"); // a point is no number here

    // The unreadable Step falls back to a tenth of the Diameter, 0.02 / 10 = 0.002, and is written
    // back with a comma. Had 0.004 been read, it would have stayed, as it lies within 0.001 to
    // 0.01.
    SetUpScene(*state, comma);

    EXPECT_EQ(state->Diameter, 0.02);
    EXPECT_EQ(state->Step, 0.002);
    EXPECT_EQ(comma.Text(TParameterField::Diameter), "0,02");
    EXPECT_EQ(comma.Text(TParameterField::Step), "0,002");
}

TEST_F(SceneTest, ParticleKindFollowsTheFlagsAndLaterFlagsWin)
{
    ChooseParticle(*state, KindMeson);
    SetUpScene(*state, fields);
    EXPECT_EQ(state->ParticleKind, KindMeson);

    state->ElectronChosen = true; // two flags: the later one in the list wins
    SetUpScene(*state, fields);
    EXPECT_EQ(state->ParticleKind, KindMeson);

    ChooseParticle(*state, KindElectron);
    state->ElectronChosen = false; // no flag: the kind stays
    // The electron flag was set and cleared with no setup between, so the expected kind is the one
    // of the scene before.
    SetUpScene(*state, fields);
    EXPECT_EQ(state->ParticleKind, KindMeson);
}

TEST_F(SceneTest, ResetsCountersAndHooksRunInOrder)
{
    // Values that a used state would hold. The counters must go back to 0, but StartTime is
    // expected to keep its 4.5.
    state->CycleCount = 123;
    state->LastCycleCount = 120;
    state->CollisionCount = 99;
    state->Running = false;
    state->StartTime = 4.5;
    fields.SetText(TParameterField::Cycles, "123");
    fields.SetText(TParameterField::Collisions, "99");

    std::vector<std::string> calls;
    SceneHooks hooks;
    hooks.Yield = [&]
    {
        // Texts and counters are new, the bodies not yet laid out.
        EXPECT_EQ(Text(TParameterField::Cycles), "0");
        EXPECT_EQ(Text(TParameterField::Collisions), "0");
        EXPECT_EQ(Text(TParameterField::Total), "20500");
        EXPECT_EQ(state->LensRadius, 0.0);
        calls.push_back("yield");
    };
    hooks.Sprites = [&]
    {
        // Indices 19999 and 499 are the last records in use with the default counts, so the layout
        // has reached the end of both pools when this hook runs.
        EXPECT_EQ(state->GranulePool[19999].Z, 7.0);
        EXPECT_EQ(state->FluxPool[499].Z, 7.0);
        calls.push_back("sprites");
    };

    SetUpScene(*state, fields, hooks);

    // The list also proves that both hooks ran at all: the checks inside a hook that is never
    // called cannot fail.
    EXPECT_EQ(calls, (std::vector<std::string>{"yield", "sprites"}));
    EXPECT_EQ(state->CycleCount, 0);
    EXPECT_EQ(state->LastCycleCount, 0);
    EXPECT_EQ(state->CollisionCount, 0);
    EXPECT_EQ(state->StartTime, 4.5);
}

class PlacementTest : public SceneTest, public testing::WithParamInterface<uint8_t>
{
};

TEST_P(PlacementTest, GranulesLieOnTheGridOutsideTheKeepOut)
{
    ChooseParticle(*state, GetParam());
    // Flux 0 lets Free reach the full 50000. The largest Diameter, 0.05, with the largest Step it
    // allows, 0.05 / 2 = 0.025, makes the grid as narrow as it gets: 0.05 to 10 - 0.05 = 9.95.
    SetParameterTexts(fields, {"50000", "0", "0.05", "0.025"});
    SetUpScene(*state, fields);
    ASSERT_EQ(state->FreeCount, 50000);

    for (int32_t i = 0; i < state->FreeCount; ++i)
    {
        const TGranule& g = state->GranulePool[static_cast<std::size_t>(i)];
        ASSERT_GE(g.X, 0.05);
        ASSERT_LE(g.X, 9.95);
        ASSERT_GE(g.Y, 0.05);
        ASSERT_LE(g.Y, 9.95);
        ASSERT_FALSE(InKeepOut(*state, g.X, g.Y)) << i;
        ASSERT_EQ(g.Z, 7.0);
        ASSERT_EQ(g.Contact, ContactFree);
        ASSERT_EQ(g.Theta, std::numbers::pi / 2);
        ASSERT_GE(g.Heading, 0.0);
        ASSERT_LT(g.Heading, 2 * std::numbers::pi);
        ASSERT_EQ(g.VX, 0.025 * std::sin(g.Heading));
        ASSERT_EQ(g.VY, 0.025 * std::cos(g.Heading));
        ASSERT_EQ(g.PixX + g.PixY + g.PixZ, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlacementTest,
                         testing::Values(KindPositron, KindElectron, KindMeson, KindProton));

TEST_F(SceneTest, FluxBlockFormsColumnsOfAHundred)
{
    SetUpScene(*state, fields);
    ASSERT_EQ(state->FluxCount, 500);
    for (int32_t k = 0; k < 500; ++k)
    {
        const TGranule& p = state->FluxPool[static_cast<std::size_t>(k)];
        // Point k stands in column k / 100 and row k % 100, with a spacing of 4 * Diameter = 0.04.
        // Point 499 is in column 4, row 99: X = 2 + 0.16 = 2.16 and Y = 3 + 3.96 = 6.96.
        EXPECT_NEAR(p.X, 2.0 + 0.04 * (k / 100), 1e-12) << k;
        EXPECT_NEAR(p.Y, 3.0 + 0.04 * (k % 100), 1e-12) << k;
        EXPECT_EQ(p.Heading, std::numbers::pi / 2);
        EXPECT_EQ(p.VX, 0.002);
        // Exactly 0, although 0.002 * cos(pi / 2) would give about 1.2e-19 in double, so the plain
        // cosine formula does not meet this check.
        EXPECT_EQ(p.VY, 0.0);
        EXPECT_EQ(p.Contact, ContactFree);
    }
    EXPECT_EQ(state->FluxPool[0].X, 2.0);
    EXPECT_EQ(state->FluxPool[0].Y, 3.0);
    EXPECT_DOUBLE_EQ(state->FluxPool[499].X, 2.16);
    EXPECT_DOUBLE_EQ(state->FluxPool[499].Y, 6.96);
}

TEST_F(SceneTest, LargeDiameterFluxLeavesTheWorld)
{
    SetParameterTexts(fields, {"20000", "100", "0.05", "0.01"});
    SetUpScene(*state, fields);
    // The spacing grows to 4 * 0.05 = 0.2 while row 50 stays at Y = 5, so the column starts at 5 -
    // 50 * 0.2 = -5 and ends at -5 + 99 * 0.2 = 14.8. The setup does not clamp these positions to
    // the range that the free granules keep to.
    EXPECT_DOUBLE_EQ(state->FluxPool[0].Y, -5.0);
    EXPECT_DOUBLE_EQ(state->FluxPool[99].Y, 14.8);
}

TEST_F(SceneTest, RecordsBeyondTheCountsAreLeftAlone)
{
    // Index 1000 is the first record past 1000 free granules, and with no flux even index 0 is out
    // of use. Both marks must survive, so the setup may neither clear the pools nor write one
    // record too many.
    state->GranulePool[1000].X = 123.0;
    state->FluxPool[0].X = 456.0;
    SetParameterTexts(fields, {"1000", "0", "0.01", "0.002"});
    SetUpScene(*state, fields);
    EXPECT_EQ(state->GranulePool[1000].X, 123.0);
    EXPECT_EQ(state->FluxPool[0].X, 456.0);
    EXPECT_EQ(state->FluxShown, 0);
}

// FNV-1a over the bit patterns of every X, Y and Heading in use, free
// granules first, then flux points.
uint64_t SceneHash(const SimulationState& state)
{
    TFnv1a hash;
    const auto mixPool = [&](const TGranulePool& pool, int32_t count)
    {
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
        {
            // The golden values depend on this order of mixing; swapping two of these lines
            // changes the hashes even if the scene is the same.
            hash.Mix(pool.X[i]);
            hash.Mix(pool.Y[i]);
            hash.Mix(pool.Heading[i]);
        }
    };
    mixPool(state.GranulePool, state.FreeCount);
    mixPool(state.FluxPool, state.FluxCount);
    return hash.Value();
}

struct GoldenCase
{
    uint8_t kind;
    uint64_t hash;
};

class GoldenSceneTest : public testing::TestWithParam<GoldenCase>
{
};

// Any change to the random draws, their order or the arithmetic of the setup
// changes these hashes. Update them only for a deliberate change of results.
TEST_P(GoldenSceneTest, InitialSceneIsReproducible)
{
    const auto state = ProgramScene(GetParam().kind, TestSeed, 20000, 500);
    EXPECT_EQ(SceneHash(*state), GetParam().hash) << std::hex << SceneHash(*state);
}

INSTANTIATE_TEST_SUITE_P(Kinds, GoldenSceneTest,
                         testing::Values(GoldenCase{KindPositron, 0x6adf2aec16521408ULL},
                                         GoldenCase{KindElectron, 0x8a03a977a27e1167ULL},
                                         GoldenCase{KindMeson, 0x42ff7d4314a316dfULL},
                                         GoldenCase{KindProton, 0x9f1db9b9f71efd0fULL}));

} // namespace
} // namespace orlith
