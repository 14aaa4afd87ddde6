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

// A helper that waits for its next part longer than it watches for one falls
// asleep, and so does a caller that waits long for a helper's part; each must
// be woken, by the next hand-out or by the part's end. Gaps on both sides of
// the times they watch (a fifth of a millisecond for a helper, two for the
// caller), in every pairing: a wake-up lost here would leave the test hanging.
TEST(WorkTeamTest, WakesTheThreadsThatFellAsleepWaiting)
{
    using std::chrono::microseconds;
    TWorkTeam team(4, TResting::Never);
    const std::array<microseconds, 4> gaps{microseconds(0), microseconds(100), microseconds(400),
                                           microseconds(5000)};
    std::array<std::atomic<int>, 4> runs{};
    constexpr int Rounds = 64;
    for (int round = 0; round < Rounds; ++round)
    {
        const microseconds beforeRun = gaps[static_cast<std::size_t>(round % 4)];
        const microseconds lastPart = gaps[static_cast<std::size_t>(round / 4 % 4)];
        std::this_thread::sleep_for(beforeRun);
        auto job = [&](int part)
        {
            if (part == 3)
                std::this_thread::sleep_for(lastPart);
            runs[static_cast<std::size_t>(part)].fetch_add(1);
        };
        team.Run(4, job);
    }
    for (int part = 0; part < 4; ++part)
        EXPECT_EQ(runs[static_cast<std::size_t>(part)].load(), Rounds) << "part " << part;
}

// A team of four whose helpers each take `helper` where the caller's own
// part takes `own`, after `joins` Runs of as many parts as it gives: how
// many parts it gives then.
int SizeAfterJoins(milliseconds own, milliseconds helper, int joins)
{
    TWorkTeam team(4);
    auto job = [&](int part) { std::this_thread::sleep_for(part == 0 ? own : helper); };
    for (int i = 0; i < joins; ++i)
        team.Run(team.Size(), job);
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
// the parts itself lose the team time: one after the other they rest, until
// the caller works alone.
TEST(WorkTeamTest, RestsWhenTheHelpersLoseTime)
{
    EXPECT_EQ(SizeAfterJoins(milliseconds(5), milliseconds(60), 5), 1);
}

// Spends `length` on the calling thread without sleeping.
void Spin(std::chrono::microseconds length)
{
    const auto until = std::chrono::steady_clock::now() + length;
    while (std::chrono::steady_clock::now() < until)
    {
    }
}

// A helper that fell asleep waiting, as every helper does during a rest,
// may start its part late when woken, which is no sign of a busy core: the
// join that woke it does not hold up to 2 ms of waiting against it. Were it
// held, a helper back from its rest would always rest again, each time four
// times longer. A part of 0.2 ms stands for such a late start; as a loaded
// machine may wake a thread later still, or keep a helper from running long
// enough to fall asleep, ten teams get the chance. A helper
// that then keeps the caller waiting 10 ms rests, though it had been woken.
TEST(WorkTeamTest, TheWakeUpOfASleepingHelperIsNotHeldAgainstIt)
{
    using std::chrono::microseconds;
    bool keptWorking = false;
    for (int attempt = 0; attempt < 10 && !keptWorking; ++attempt)
    {
        TWorkTeam team(2);
        microseconds helperPart(200);
        auto job = [&](int part)
        {
            if (part == 1)
                Spin(helperPart);
        };
        // The helper watches for a part for a fifth of a millisecond, then
        // sleeps.
        std::this_thread::sleep_for(milliseconds(50));
        team.Run(2, job);
        keptWorking = team.Size() == 2;
        if (!keptWorking)
            continue;
        helperPart = microseconds(10000);
        team.Run(2, job);
        EXPECT_EQ(team.Size(), 1);
    }
    EXPECT_TRUE(keptWorking);
}

// A helper three times slower than the caller at parts of a few microseconds
// costs the team those microseconds and no more: it is not rested for them,
// which would lose the long parts where it pays. Its parts keep the caller
// waiting far less than marks a helper off its core, but a virtual
// processor stopped by its host for a moment, or a loaded machine's time
// slice, rests the helper all the same: twenty teams get the chance, where
// one that judged these parts would rest its helper within three joins
// every time.
TEST(WorkTeamTest, PartsOfAFewMicrosecondsAreNotJudged)
{
    using std::chrono::microseconds;
    auto job = [](int part) { Spin(microseconds(part == 0 ? 3 : 10)); };
    bool keptWorking = false;
    for (int team = 0; team < 20 && !keptWorking; ++team)
    {
        TWorkTeam shortParts(2);
        for (int i = 0; i < 6; ++i)
            shortParts.Run(2, job);
        keptWorking = shortParts.Size() == 2;
    }
    EXPECT_TRUE(keptWorking);
}

// One helper far slower than the others, as one whose processor another
// program keeps busy: it rests, and the others go on sharing the work. Its
// 200 ms keep the caller waiting far past the eight times its own part that
// mark a helper off its core, even when the caller's own 5 ms sleep overruns
// by up to 17 ms on a loaded machine (60 ms allowed less than 2).
TEST(WorkTeamTest, OnlyTheHelperThatKeptTheCallerWaitingRests)
{
    TWorkTeam team(4);
    std::atomic<std::thread::id> slow{};
    std::atomic<int> slowParts{0};
    auto job = [&](int part)
    {
        if (part == 3)
        {
            std::thread::id none{};
            slow.compare_exchange_strong(none, std::this_thread::get_id());
        }
        if (std::this_thread::get_id() == slow.load())
        {
            slowParts.fetch_add(1);
            std::this_thread::sleep_for(milliseconds(200));
        }
        else
        {
            std::this_thread::sleep_for(milliseconds(5));
        }
    };
    team.Run(4, job);
    EXPECT_EQ(team.Size(), 3);
    for (int i = 0; i < 5; ++i)
        team.Run(team.Size(), job);
    EXPECT_EQ(team.Size(), 3);
    EXPECT_EQ(slowParts.load(), 1) << "the resting helper was given parts";

    // A caller may keep the parts it took for one piece of work, as the
    // redraw does for its gathering and its writes: every part still runs.
    std::array<std::atomic<int>, 4> runs{};
    auto count = [&](int part) { runs[static_cast<std::size_t>(part)].fetch_add(1); };
    team.Run(4, count);
    for (int part = 0; part < 4; ++part)
        EXPECT_EQ(runs[static_cast<std::size_t>(part)].load(), 1) << "part " << part;
}

} // namespace
} // namespace orlith::test
