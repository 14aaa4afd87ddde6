// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "cli/options.h"
#include "headless/headless_host.h"
#include "headless/headless_simulation.h"
#include "sim/engine.h"
#include "sim/particles.h"
#include "tests/support/state_hash.h"
#include "tool_test.h"

#include <atomic>

namespace orlith::test
{
namespace
{

// The field is drawn only for the outputs that show or keep it.
struct TNeedsFieldCase
{
    std::vector<std::string> Arguments;
    bool Needed;
};

class NeedsFieldTest : public ::testing::TestWithParam<TNeedsFieldCase>
{
};

TEST_P(NeedsFieldTest, OnlyForAPictureAVideoOrASavedState)
{
    const TParsedLine parsed = ParseArguments(GetParam().Arguments);
    ASSERT_TRUE(parsed.Line.Run.has_value()) << parsed.Err;
    EXPECT_EQ(NeedsField(*parsed.Line.Run), GetParam().Needed);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, NeedsFieldTest,
    ::testing::Values(TNeedsFieldCase{{}, false},
                      TNeedsFieldCase{{"--dump", "d.csv", "--csv", "s.csv", "--json"}, false},
                      TNeedsFieldCase{{"--density", "m.png", "--density-csv", "m.csv"}, false},
                      TNeedsFieldCase{{"--load-state", "run.state"}, false},
                      TNeedsFieldCase{{"--shot", "f.bmp"}, true},
                      TNeedsFieldCase{{"--shot", "f.png", "--dump", "d.csv"}, true},
                      TNeedsFieldCase{{"--video", "v.mp4"}, true},
                      TNeedsFieldCase{{"--save-state", "run.state"}, true},
                      TNeedsFieldCase{{"--load-state", "a.state", "--save-state", "b.state"},
                                      true}));

// A simulation that does not draw its field leaves the picture and the pixel
// fields as the scene setup left them, yet its host still marks every redraw
// point (where the density map samples), and its points and counts are
// those of the simulation that draws.
TEST(HeadlessFieldDrawing, SkippedLeavesPictureAndPixelsAloneButNotTheRedrawPoints)
{
    const TRunParameters parameters(KindPositron, {"3000", "300", "0.01", "0.002"});
    THeadlessSimulation drawn(parameters, 5, TFieldDrawing::Drawn);
    THeadlessSimulation skipped(parameters, 5, TFieldDrawing::Skipped);
    EXPECT_TRUE(drawn.DrawsField());
    EXPECT_FALSE(skipped.DrawsField());
    const uint64_t pictureAtSetUp = RasterHash(skipped.Field());
    const uint64_t drawnAtStart = RasterHash(drawn.Field());

    int drawnRedraws = 0;
    int skippedRedraws = 0;
    THeadlessHost drawnHost(drawn, {}, [&](TWorkTeam&) { ++drawnRedraws; });
    THeadlessHost skippedHost(skipped, {}, [&](TWorkTeam&) { ++skippedRedraws; });
    const std::atomic<bool> never{false};
    EXPECT_EQ(RunCycles(drawn.State(), drawnHost, 95, never, TEngineOptions{1}), 95);
    EXPECT_EQ(RunCycles(skipped.State(), skippedHost, 95, never, TEngineOptions{1}), 95);
    // Nor does a redraw asked for outside the cycles draw anything.
    skipped.RedrawField();

    // Redraws after cycles 2, 12, ..., 92.
    EXPECT_EQ(drawnRedraws, 10);
    EXPECT_EQ(skippedRedraws, 10);
    EXPECT_EQ(RasterHash(skipped.Field()), pictureAtSetUp);
    EXPECT_NE(RasterHash(drawn.Field()), drawnAtStart);

    // The pixel fields are the only difference: the redraws set them, and
    // without them they stay as the scene setup left them, all 0.
    const auto clearPixels = [](SimulationState& state)
    {
        int32_t set = 0;
        for (TGranulePool* pool : {&state.GranulePool, &state.FluxPool})
            for (std::size_t i = 0; i < static_cast<std::size_t>(PoolCapacity); ++i)
            {
                set += (pool->PixX[i] | pool->PixY[i] | pool->PixZ[i]) != 0 ? 1 : 0;
                pool->PixX[i] = pool->PixY[i] = pool->PixZ[i] = 0;
            }
        return set;
    };
    EXPECT_EQ(clearPixels(skipped.State()), 0);
    EXPECT_EQ(clearPixels(drawn.State()), 3000 + 300);
    EXPECT_EQ(RunHash(skipped.State()), RunHash(drawn.State()));
    EXPECT_NE(skipped.State().CollisionCount, 0);
}

// Every output but the picture is the same, byte for byte, whether the field
// is drawn or not: the dump, the time series (apart from its timing
// columns), the density map and its counts, and the report (apart from its
// timing keys). The second run of each pair draws its field because it also
// writes `drawingOption`.
struct TFieldDrawingCase
{
    std::string Particle;
    std::string DrawingOption;
    std::string DrawingFile;
};

std::ostream& operator<<(std::ostream& out, const TFieldDrawingCase& c)
{
    return out << c.Particle << " " << c.DrawingOption;
}

class CliFieldDrawing : public ToolTest, public ::testing::WithParamInterface<TFieldDrawingCase>
{
  protected:
    // Runs the case's particle with every output that does not show the
    // field, into files named after `run`, and `extra` options.
    TJsonObject RunOutputs(const std::string& run, const std::vector<std::string>& extra)
    {
        std::vector<std::string> arguments{"--particle",    GetParam().Particle,
                                           "--free",        "4000",
                                           "--flux",        "400",
                                           "--cycles",      "253",
                                           "--seed",        "21",
                                           "--every",       "40",
                                           "--dump",        File(run + "-dump.csv").string(),
                                           "--csv",         File(run + "-series.csv").string(),
                                           "--density",     File(run + "-density.png").string(),
                                           "--density-csv", File(run + "-density.csv").string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return RunJson(arguments);
    }

    // The time series without its columns of seconds and cycles per second.
    std::vector<std::string> SeriesCounts(const std::string& run) const
    {
        std::vector<std::string> rows;
        for (const std::string& line : Lines(FileText(run + "-series.csv")))
        {
            const std::vector<std::string> fields = Fields(line);
            EXPECT_EQ(fields.size(), 6u) << line;
            if (fields.size() == 6u)
                rows.push_back(fields[0] + "," + fields[1] + "," + fields[2] + "," + fields[5]);
        }
        return rows;
    }
};

TEST_P(CliFieldDrawing, OutputsOtherThanThePictureAreTheSame)
{
    const TJsonObject without = RunOutputs("without", {});
    const TJsonObject with =
        RunOutputs("with", {GetParam().DrawingOption, File(GetParam().DrawingFile).string()});
    ASSERT_FALSE(FileText(GetParam().DrawingFile).empty());

    EXPECT_TRUE(FileText("without-dump.csv") == FileText("with-dump.csv"));
    EXPECT_TRUE(FileText("without-density.png") == FileText("with-density.png"));
    EXPECT_TRUE(FileText("without-density.csv") == FileText("with-density.csv"));
    const std::vector<std::string> series = SeriesCounts("without");
    EXPECT_EQ(series.size(), 1u + 7u) << "header, six rows of 40 cycles and the last";
    EXPECT_EQ(series, SeriesCounts("with"));

    ASSERT_EQ(without.size(), with.size());
    EXPECT_NE(without.at("collisions").Text, "0");
    EXPECT_EQ(without.at("density_samples").Text, "26") << "after cycles 2, 12, ..., 252";
    for (const auto& [key, value] : with)
    {
        if (key == "seconds" || key == "cycles_per_second")
            continue;
        EXPECT_EQ(without.at(key).Text, value.Text) << key;
    }
}

INSTANTIATE_TEST_SUITE_P(Particles, CliFieldDrawing,
                         ::testing::Values(TFieldDrawingCase{"positron", "--shot", "field.bmp"},
                                           TFieldDrawingCase{"electron", "--shot", "field.png"},
                                           TFieldDrawingCase{"meson", "--save-state", "run.state"},
                                           TFieldDrawingCase{"proton", "--shot", "field.bmp"},
                                           TFieldDrawingCase{"proton", "--save-state",
                                                             "run.state"}));

// A run continued from a saved state without drawing its field ends in the
// state of the run that goes on drawing it.
using CliLoadedField = ToolTest;

TEST_F(CliLoadedField, WithoutItsFieldEndsInTheSameState)
{
    ASSERT_EQ(Run({"--particle", "proton", "--free", "3000", "--cycles", "104", "--seed", "4",
                   "--save-state", File("run.state").string(), "--quiet"})
                  .ExitStatus,
              0);
    const TJsonObject without = RunJson({"--load-state", File("run.state").string(), "--cycles",
                                         "96", "--dump", File("without.csv").string()});
    const TJsonObject with =
        RunJson({"--load-state", File("run.state").string(), "--cycles", "96", "--dump",
                 File("with.csv").string(), "--shot", File("field.png").string()});
    EXPECT_TRUE(FileText("without.csv") == FileText("with.csv"));
    EXPECT_EQ(without.at("collisions").Text, with.at("collisions").Text);
    EXPECT_EQ(without.at("cycles").Text, "200");
}

} // namespace
} // namespace orlith::test
