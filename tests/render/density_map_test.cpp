// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "render/density_map.h"
#include "sim/work_team.h"
#include "tests/render/density_scene.h"
#include "tests/support/scenes.h"

#include <gtest/gtest.h>
#include <limits>
#include <ostream>

namespace orlith::test
{
namespace
{

// A world with the proton's bodies and the given free granules, placed by hand.
std::unique_ptr<SimulationState> SceneWith(std::initializer_list<TPoint> granules)
{
    auto state = BodiesOnly(KindProton);
    state->FreeCount = 0;
    for (const TPoint& p : granules)
        state->GranulePool[static_cast<std::size_t>(state->FreeCount++)] = PointAt(p.X, p.Y, 0);
    return state;
}

struct TCellCase
{
    double X;
    double Y;
    int32_t Column; // -1: not counted
    int32_t Row;
};

void PrintTo(const TCellCase& c, std::ostream* out)
{
    *out << "(" << c.X << ", " << c.Y << ")";
}

class DensityCells : public ::testing::TestWithParam<TCellCase>
{
};

// On a grid of 100 cells a side each cell is 0.1 world units; row 0 is the
// top of the world, as in the field picture. The granule is counted at every
// place among others (at 2.55, 2.55: column 25, row 74), so that it falls in
// every lane of the vector code and in the last granules after the vectors.
TEST_P(DensityCells, CountAGranuleInTheCellThatHoldsIt)
{
    constexpr int32_t Granules = 19;
    constexpr TPoint Other{2.55, 2.55};
    const TCellCase c = GetParam();
    for (int32_t place = 0; place < Granules; ++place)
    {
        SCOPED_TRACE(place);
        auto state = SceneWith({});
        for (int32_t i = 0; i < Granules; ++i)
        {
            const TPoint p = i == place ? TPoint{c.X, c.Y} : Other;
            state->GranulePool[static_cast<std::size_t>(state->FreeCount++)] = PointAt(p.X, p.Y, 0);
        }
        TDensityMap map(100);
        map.Sample(*state);

        uint64_t total = 0;
        for (int32_t row = 0; row < 100; ++row)
            for (int32_t column = 0; column < 100; ++column)
                total += map.Count(column, row);
        EXPECT_EQ(map.Count(25, 74), uint64_t{Granules - 1});
        if (c.Column < 0)
        {
            EXPECT_EQ(total, uint64_t{Granules - 1});
            continue;
        }
        EXPECT_EQ(total, uint64_t{Granules});
        EXPECT_EQ(map.Count(c.Column, c.Row), 1u);
    }
}

const double NotANumber = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Density, DensityCells,
    ::testing::Values(TCellCase{0.05, 9.95, 0, 0}, TCellCase{9.95, 0.05, 99, 99},
                      TCellCase{5.0, 5.0, 50, 49}, TCellCase{0.0, 0.0, 0, 99},
                      TCellCase{0.1999, 7.3501, 1, 26}, TCellCase{10.0, 5.0, -1, 0},
                      TCellCase{5.0, 10.0, -1, 0}, TCellCase{-0.001, 5.0, -1, 0},
                      TCellCase{5.0, -0.001, -1, 0}, TCellCase{NotANumber, 5.0, -1, 0}));

// Every sample adds the granules in use once more; flux points and records
// beyond FreeCount are not granules in use.
TEST(DensityMap, AddsUpTheGranulesInUseOverTheSamples)
{
    auto state = SceneWith({{1.05, 1.05}, {1.07, 1.02}, {8.55, 2.05}});
    state->GranulePool[3] = PointAt(4.05, 4.05, 0); // beyond FreeCount
    state->FluxCount = 1;
    state->FluxPool[0] = PointAt(1.05, 1.05, 0);
    TDensityMap map(100);
    map.Sample(*state);
    map.Sample(*state);
    state->GranulePool.X[2] = 8.65; // moves to the next cell
    map.Sample(*state);

    EXPECT_EQ(map.Samples(), 3);
    EXPECT_EQ(map.Count(10, 89), 6u);
    EXPECT_EQ(map.Count(85, 79), 2u);
    EXPECT_EQ(map.Count(86, 79), 1u);
    EXPECT_EQ(map.Count(40, 59), 0u);
    EXPECT_EQ(map.MaximumCount(), 6u);

    map.Clear();
    EXPECT_EQ(map.Samples(), 0);
    EXPECT_EQ(map.Count(10, 89), 0u);
    EXPECT_EQ(map.MaximumCount(), 0u);
}

// Counts grow past what 16 bits hold: 1500 granules in one cell, sampled 50
// times, make 75000.
TEST(DensityMap, CountsBeyondSixteenBits)
{
    auto state = BodiesOnly(KindProton);
    state->FreeCount = 1500;
    for (int32_t i = 0; i < state->FreeCount; ++i)
        state->GranulePool[static_cast<std::size_t>(i)] = PointAt(0.55, 0.55, 0);
    TDensityMap map(100);
    for (int i = 0; i < 50; ++i)
        map.Sample(*state);
    EXPECT_EQ(map.Count(5, 94), 75000u);
    EXPECT_EQ(map.MaximumCount(), 75000u);
    EXPECT_EQ(map.Count(6, 94), 0u);
}

class SharedDensitySample : public ::testing::TestWithParam<int>
{
};

// A sample shared among the parts of a team counts what one thread counts:
// 40000 granules, half of them in one cell, whose counts wrap in every part, the others spread over
// the world and a few outside it; a team of another size in between and Clear, whose extra counts
// must go too.
TEST_P(SharedDensitySample, CountsWhatOneThreadCounts)
{
    auto state = SpreadDensityScene();
    TWorkTeam team(GetParam(), TResting::Never);
    TWorkTeam other(3, TResting::Never);
    TDensityMap shared(100);
    TDensityMap alone(100);
    // Up to four parts of 10000 granules, 5000 of them stacked: 14 samples
    // wrap every part's count of that cell.
    for (int sample = 0; sample < 16; ++sample)
    {
        shared.Sample(*state, sample == 4 ? other : team);
        alone.Sample(*state);
    }
    ASSERT_EQ(shared.Samples(), alone.Samples());
    EXPECT_GE(alone.Count(5, 94), 16u * 20000u);
    for (int32_t row = 0; row < 100; ++row)
        for (int32_t column = 0; column < 100; ++column)
            ASSERT_EQ(shared.Count(column, row), alone.Count(column, row))
                << "column " << column << ", row " << row;
    EXPECT_EQ(shared.MaximumCount(), alone.MaximumCount());

    shared.Clear();
    shared.Sample(*state, team);
    alone.Clear();
    alone.Sample(*state);
    for (int32_t row = 0; row < 100; ++row)
        for (int32_t column = 0; column < 100; ++column)
            ASSERT_EQ(shared.Count(column, row), alone.Count(column, row))
                << "after Clear: column " << column << ", row " << row;
}

INSTANTIATE_TEST_SUITE_P(Teams, SharedDensitySample, ::testing::Values(1, 2, 3, 5));

} // namespace
} // namespace orlith::test
