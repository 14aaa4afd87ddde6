// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "sim/move_helpers.h"

#include <chrono>

namespace orlith
{
namespace
{

using Clock = std::chrono::steady_clock;

// Joins that keep the caller waiting longer than its own slice took, in a row,
// before the helpers rest; and the longest rest, in cycles.
constexpr int SlowJoinsToRest = 3;
constexpr int64_t LongestRest = 4096;

} // namespace

struct TMoveHelpers::THelper
{
    // The caller raises Job to hand out a pass; the helper sets Done to the
    // same number when it has moved it. Stop ends the helper.
    std::atomic<uint64_t> Job{0};
    std::atomic<uint64_t> Done{0};
    std::atomic<bool> Stop{false};
    TMovePass Pass{};
    int32_t Picked = 0;
    std::thread Thread;
};

TMoveHelpers::TMoveHelpers(int helpers)
{
    for (int i = 0; i < helpers; ++i)
    {
        Helpers.push_back(std::make_unique<THelper>());
        THelper& helper = *Helpers.back();
        helper.Thread = std::thread([this, &helper] { Serve(helper); });
    }
}

TMoveHelpers::~TMoveHelpers()
{
    for (auto& helper : Helpers)
    {
        helper->Stop.store(true);
        helper->Job.fetch_add(1);
        helper->Job.notify_one();
        helper->Thread.join();
    }
}

int TMoveHelpers::Slices() const
{
    return RestLeft > 0 ? 1 : 1 + static_cast<int>(Helpers.size());
}

void TMoveHelpers::Serve(THelper& helper)
{
    uint64_t seen = 0;
    for (;;)
    {
        helper.Job.wait(seen);
        seen = helper.Job.load();
        if (helper.Stop.load())
            return;
        helper.Picked = MoveAndPickCandidates(helper.Pass);
        helper.Done.store(seen);
        helper.Done.notify_one();
    }
}

void TMoveHelpers::Move(std::span<const TMovePass> passes, std::span<int32_t> picked)
{
    if (passes.size() <= 1)
    {
        if (RestLeft > 0)
            --RestLeft;
        if (!passes.empty())
            picked[0] = MoveAndPickCandidates(passes[0]);
        return;
    }

    const std::size_t helpers = passes.size() - 1;
    for (std::size_t i = 0; i < helpers; ++i)
    {
        THelper& helper = *Helpers[i];
        helper.Pass = passes[i + 1];
        helper.Job.fetch_add(1);
        helper.Job.notify_one();
    }
    const Clock::time_point begun = Clock::now();
    picked[0] = MoveAndPickCandidates(passes[0]);
    const Clock::time_point own = Clock::now();
    for (std::size_t i = 0; i < helpers; ++i)
    {
        THelper& helper = *Helpers[i];
        const uint64_t job = helper.Job.load();
        // A short spin covers the usual case, a helper a little behind; then
        // the caller sleeps until the helper wakes it.
        for (int spin = 0; spin < 2000 && helper.Done.load() != job; ++spin)
        {
        }
        for (uint64_t done = helper.Done.load(); done != job; done = helper.Done.load())
            helper.Done.wait(done);
        picked[i + 1] = helper.Picked;
    }
    const Clock::time_point joined = Clock::now();

    if (joined - own > own - begun)
    {
        if (++SlowJoins >= SlowJoinsToRest)
        {
            RestLeft = NextRest;
            NextRest = std::min(NextRest * 2, LongestRest);
            SlowJoins = 0;
        }
    }
    else
    {
        SlowJoins = 0;
        NextRest = std::max<int64_t>(NextRest / 2, 64);
    }
}

} // namespace orlith
