// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "sim/work_team.h"

#include <array>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace orlith::test
{
namespace
{

using std::chrono::milliseconds;

TEST(WorkTeamTest, RunsEveryPartOnceForEveryPartCount)
{
    TWorkTeam team(4, TResting::Never);
    ASSERT_EQ(team.Size(), 4);
    for (int parts = 1; parts <= 4; ++parts)
    {
        std::array<std::atomic<int>, 4> runs{};
        auto job = [&](int part) { runs[static_cast<std::size_t>(part)].fetch_add(1); };
        team.Run(parts, job);
        for (int part = 0; part < 4; ++part)
            EXPECT_EQ(runs[static_cast<std::size_t>(part)].load(), part < parts ? 1 : 0)
                << "part " << part << " of " << parts;
    }
}

// Joins of a team of four whose helpers each take `helper` where the caller's
// own part takes `own`; how many parts the team gives after `joins` of them.
int SizeAfterJoins(milliseconds own, milliseconds helper, int joins)
{
    TWorkTeam team(4);
    auto job = [&](int part) { std::this_thread::sleep_for(part == 0 ? own : helper); };
    for (int i = 0; i < joins && team.Size() == 4; ++i)
        team.Run(4, job);
    return team.Size();
}

// Helpers that take two and a half times as long as the caller's part still
// finish the four parts sooner than the caller could alone (25 ms against
// 40): the team keeps working, though every join waits longer than the
// caller's own part took.
TEST(WorkTeamTest, KeepsWorkingWhileTheHelpersStillSaveTime)
{
    EXPECT_EQ(SizeAfterJoins(milliseconds(10), milliseconds(25), 8), 4);
}

// Helpers that keep the caller waiting longer than it would take to do all
// the parts itself lose the team time: it rests, and the caller works alone.
TEST(WorkTeamTest, RestsWhenTheHelpersLoseTime)
{
    EXPECT_EQ(SizeAfterJoins(milliseconds(5), milliseconds(60), 3), 1);
}

} // namespace
} // namespace orlith::test
