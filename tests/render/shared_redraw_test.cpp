// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// A redraw shared among the threads of a team gives the picture, the points'
// pixel fields and the shown flux count of the redraw made on one thread,
// whatever the number of parts: points stacked on one pixel, points on both
// sides of every band's edge, points that jump across bands, points off the
// picture, and flux that is shown, dropped and shown again.

#include "render/field_renderer.h"
#include "sim/work_team.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <tuple>

namespace orlith
{
namespace
{

constexpr int32_t Granules = 45000;
constexpr int32_t Flux = 1000;

// Two of everything: the redraw on one thread and the shared one.
struct TwoFields
{
    explicit TwoFields(uint8_t kind)
    {
        for (auto* state : {Lone.get(), Shared.get()})
        {
            SetWorldConstants(*state);
            state->ParticleKind = kind;
            state->FreeCount = Granules;
            state->FluxCount = Flux;
            state->FluxShown = Flux;
        }
    }

    // Both states get the same positions from `place`.
    template <class Place> void PlaceAll(Place place)
    {
        for (auto* state : {Lone.get(), Shared.get()})
        {
            std::mt19937_64 random(Moves);
            for (int32_t i = 0; i < Granules; ++i)
                place(random, state->GranulePool[static_cast<std::size_t>(i)]);
            for (int32_t i = 0; i < Flux; ++i)
                place(random, state->FluxPool[static_cast<std::size_t>(i)]);
        }
        ++Moves;
    }

    void ExpectSame(const std::string& step) const
    {
        SCOPED_TRACE(step);
        EXPECT_TRUE(std::equal(LoneField.Data(),
                               LoneField.Data() + std::size_t{1000} * 1000 * TRaster::BytesPerPixel,
                               SharedField.Data()))
            << "the pictures differ";
        EXPECT_EQ(Lone->FluxShown, Shared->FluxShown);
        for (const auto& [lone, shared] : {std::pair{&Lone->GranulePool, &Shared->GranulePool},
                                           std::pair{&Lone->FluxPool, &Shared->FluxPool}})
        {
            EXPECT_EQ(lone->PixX, shared->PixX);
            EXPECT_EQ(lone->PixY, shared->PixY);
            EXPECT_EQ(lone->PixZ, shared->PixZ);
        }
    }

    std::unique_ptr<SimulationState> Lone = std::make_unique<SimulationState>();
    std::unique_ptr<SimulationState> Shared = std::make_unique<SimulationState>();
    TRaster LoneField{1000, 1000};
    TRaster SharedField{1000, 1000};
    TRaster NoSprite;
    TFieldRenderer LoneRenderer{*Lone, LoneField, NoSprite, NoSprite};
    TFieldRenderer SharedRenderer{*Shared, SharedField, NoSprite, NoSprite};
    uint64_t Moves = 1;
};

// A position that projects to the given pixel row (counted from the bottom).
double RowY(int32_t pixY)
{
    return (pixY + 0.5) * 10.0 / 999.0;
}

using SharedRedrawParam = std::tuple<uint8_t, int>;

class SharedRedrawTest : public testing::TestWithParam<SharedRedrawParam>
{
};

TEST_P(SharedRedrawTest, SamePictureAndPixelFieldsAsOnOneThread)
{
    const auto [kind, threads] = GetParam();
    TwoFields fields(kind);
    TWorkTeam team(threads, TResting::Never);
    ASSERT_GT(team.PartsFor(Granules + Flux), 1);
    const auto redraw = [&](const std::string& step)
    {
        fields.LoneRenderer.RedrawField();
        fields.SharedRenderer.RedrawField(team);
        fields.ExpectSame(step);
    };

    // Anywhere, and a few pixels' worth of coarse grid so that many points
    // share a pixel.
    fields.PlaceAll(
        [](std::mt19937_64& random, const TGranuleRef& point)
        {
            std::uniform_real_distribution<double> world(0.0, 10.0);
            std::uniform_int_distribution<int> grid(0, 40);
            const bool coarse = random() % 4 == 0;
            point.X = coarse ? 0.25 * grid(random) : world(random);
            point.Y = coarse ? 0.25 * grid(random) : world(random);
            point.Z = 7.0;
        });
    redraw("scattered");

    // Next to the edges of every band: rows 124 and 125 of the picture, and
    // so on; moved by a row or two, as a run moves them.
    fields.PlaceAll(
        [](std::mt19937_64& random, const TGranuleRef& point)
        {
            std::uniform_int_distribution<int> band(1, TBandedWrites::Bands - 1);
            std::uniform_int_distribution<int> side(-2, 1);
            const int32_t row = band(random) * 125 + side(random);
            point.Y = RowY(999 - row);
            point.X = std::uniform_real_distribution<double>(0.0, 10.0)(random);
        });
    redraw("at the band edges");
    fields.PlaceAll([](std::mt19937_64& random, const TGranuleRef& point)
                    { point.Y += (random() % 3 == 0 ? 1 : -1) * 10.0 / 999.0; });
    redraw("across the band edges");

    // Off the picture on every side, then back onto it.
    fields.PlaceAll(
        [](std::mt19937_64& random, const TGranuleRef& point)
        {
            switch (random() % 5)
            {
            case 0:
                point.X = -0.02;
                break;
            case 1:
                point.X = 10.05;
                break;
            case 2:
                point.Y = -1e12;
                break;
            case 3:
                point.Y = 10.5;
                break;
            default:
                break;
            }
        });
    redraw("off the picture");
    fields.PlaceAll(
        [](std::mt19937_64& random, const TGranuleRef& point)
        {
            std::uniform_real_distribution<double> world(0.0, 10.0);
            point.X = world(random);
            point.Y = world(random);
        });
    redraw("back on the picture");

    // The flux dropped (its shown points erased), then shown again.
    for (auto* state : {fields.Lone.get(), fields.Shared.get()})
        state->FluxCount = 0;
    redraw("flux dropped");
    for (auto* state : {fields.Lone.get(), fields.Shared.get()})
    {
        state->FluxCount = Flux;
        state->FluxShown = Flux;
    }
    redraw("flux shown again");
}

INSTANTIATE_TEST_SUITE_P(KindsAndTeams, SharedRedrawTest,
                         testing::Combine(testing::Values(KindPositron, KindElectron, KindMeson,
                                                          KindProton),
                                          testing::Values(2, 3, 5)),
                         [](const testing::TestParamInfo<SharedRedrawParam>& info)
                         {
                             return "Kind" + std::to_string(std::get<0>(info.param)) + "Threads" +
                                    std::to_string(std::get<1>(info.param));
                         });

} // namespace
} // namespace orlith
