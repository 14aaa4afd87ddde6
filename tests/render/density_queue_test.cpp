// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "render/density_queue.h"
#include "sim/work_team.h"
#include "tests/render/density_scene.h"

#include <gtest/gtest.h>

namespace orlith::test
{
namespace
{

// Moves the spread granules a little, so that every sample differs.
void MoveSpread(SimulationState& state)
{
    for (int32_t i = 1; i < state.FreeCount; i += 2)
    {
        double& x = state.GranulePool.X[static_cast<std::size_t>(i)];
        x = x < 9.9 ? x + 0.07 : x - 9.8;
    }
}

void ExpectSameCounts(const TDensityMap& counted, const TDensityMap& expected)
{
    ASSERT_EQ(counted.Samples(), expected.Samples());
    for (int32_t row = 0; row < expected.Size(); ++row)
        for (int32_t column = 0; column < expected.Size(); ++column)
            ASSERT_EQ(counted.Count(column, row), expected.Count(column, row))
                << "column " << column << ", row " << row;
    EXPECT_EQ(counted.MaximumCount(), expected.MaximumCount());
}

// Takes a sample into `queue` as a redraw does: the cells found in the parts
// of a team Run.
void QueueSample(TDensityQueue& queue, const SimulationState& state, TWorkTeam& team)
{
    queue.BeginSample(state);
    const int parts = team.PartsFor(state.FreeCount);
    auto find = [&](int part) { queue.FindCells(state, part, parts); };
    team.Run(parts, find);
    queue.EndSample();
}

class DensityQueueTeams : public ::testing::TestWithParam<int>
{
};

// Samples queued from the parts of a team and counted on the queue's thread
// count what Sample counts: more samples than the queue has slots, each of
// granules that moved, with the one full cell wrapping many times over.
TEST_P(DensityQueueTeams, CountsWhatASampleCounts)
{
    auto state = SpreadDensityScene();
    TWorkTeam team(GetParam(), TResting::Never);
    TDensityMap queued(100);
    TDensityMap expected(100);
    {
        TDensityQueue queue(queued);
        for (int sample = 0; sample < 3 * TDensityQueue::Slots + 1; ++sample)
        {
            QueueSample(queue, *state, team);
            expected.Sample(*state);
            MoveSpread(*state);
        }
        queue.Settle();
        EXPECT_GE(queued.Count(5, 94), 49u * 20000u);
        ExpectSameCounts(queued, expected);

        // The queue goes on after a Settle.
        QueueSample(queue, *state, team);
        expected.Sample(*state);
        queue.Settle();
        ExpectSameCounts(queued, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Teams, DensityQueueTeams, ::testing::Values(1, 2, 3, 5));

// Fewer samples than wake the counting thread are counted by Settle, and
// those still queued when the queue ends are counted before it does.
TEST(DensityQueue, CountsTheLastSamples)
{
    auto state = SpreadDensityScene();
    TWorkTeam team(3, TResting::Never);
    TDensityMap queued(100);
    TDensityMap expected(100);
    {
        TDensityQueue queue(queued);
        QueueSample(queue, *state, team);
        expected.Sample(*state);
        queue.Settle();
        ExpectSameCounts(queued, expected);

        for (int sample = 0; sample + 1 < TDensityQueue::WakeAt; ++sample)
        {
            MoveSpread(*state);
            QueueSample(queue, *state, team);
            expected.Sample(*state);
        }
    }
    ExpectSameCounts(queued, expected);
}

} // namespace
} // namespace orlith::test
