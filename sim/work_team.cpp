// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "sim/work_team.h"

#include <algorithm>
#include <chrono>

namespace orlith
{
namespace
{

using Clock = std::chrono::steady_clock;

// How long a helper watches for its next part before it sleeps until one
// comes: a few times the gap between two parts of a cycle, far below a
// redraw.
constexpr Clock::duration SpinTime = std::chrono::microseconds(200);
// How long a helper woken from its sleep may take to start: longer than a
// wake-up takes on a virtual machine (0.4 to 2 ms measured), and shorter
// than the time slice that a helper off its core keeps the caller waiting.
constexpr Clock::duration WakeAllowance = std::chrono::milliseconds(2);
// How long the caller watches for a helper to finish its part before it
// sleeps: as long as a wake-up may take (see work_team.h).
constexpr Clock::duration CallerSpinTime = WakeAllowance;

// Joins in a row that keep the caller waiting longer than the other parts
// would have taken it alone, before the helpers rest; and the longest rest,
// in Runs (a few seconds of a run). A join that waits far longer than the
// caller's own part found a helper descheduled, its core taken by other work:
// the helpers rest at once.
constexpr int SlowJoinsToRest = 3;
constexpr int64_t ShortestRest = 64;
constexpr int64_t LongestRest = 65536;
constexpr int DescheduledFactor = 8;
constexpr Clock::duration DescheduledWait = std::chrono::microseconds(50);
// Joins whose caller's part was shorter rest a helper only when it was off
// its core.
constexpr Clock::duration ShortestJudgedPart = std::chrono::microseconds(20);

// Tells the core that this thread is only waiting, which frees its resources
// for others and saves power while it spins.
inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Sleeps until `value` may no longer hold `old` (it may return early), and
// wakes a thread that sleeps on `value`. Emscripten's C++ library has no
// wait of its own for atomics and polls with sleeps of up to milliseconds,
// which made every helper that had slept hold up its join by one or two
// milliseconds; WebAssembly's own wait and notify take microseconds. (The
// page's engine runs on a worker, where a wait is allowed.)
#ifdef __EMSCRIPTEN_PTHREADS__
void SleepWhile(const std::atomic<uint64_t>& value, uint64_t old)
{
    static_assert(sizeof value == sizeof(int64_t));
    __builtin_wasm_memory_atomic_wait64(
        reinterpret_cast<int64_t*>(const_cast<std::atomic<uint64_t>*>(&value)),
        static_cast<int64_t>(old), -1);
}
void WakeOne(std::atomic<uint64_t>& value)
{
    __builtin_wasm_memory_atomic_notify(reinterpret_cast<int32_t*>(&value), 1);
}
#else
void SleepWhile(const std::atomic<uint64_t>& value, uint64_t old)
{
    value.wait(old, std::memory_order_acquire);
}
void WakeOne(std::atomic<uint64_t>& value)
{
    value.notify_one();
}
#endif

// A count that one thread raises and one other thread waits to see change.
// The waiter spins for a while, then says that it sleeps before it does, and
// the raiser calls for a wake only then. libstdc++'s notify of a 64-bit atomic
// goes through a table that all the program's atomics share: every notify
// writes a counter there that the other threads' notifies write too, and
// calls the kernel whenever any thread sleeps on an atomic of the same entry.
// (Each side stores before it loads, both seq_cst, so either the raiser sees
// Asleep or the waiter sees the new count.)
struct TSignal
{
    std::atomic<uint64_t> Count{0};
    std::atomic<bool> Asleep{false};

    // Returns whether the waiter had fallen asleep and was woken.
    bool Raise(uint64_t count)
    {
        Count.store(count, std::memory_order_seq_cst);
        if (!Asleep.load(std::memory_order_seq_cst))
            return false;
        WakeOne(Count);
        return true;
    }

    // Raises the count by one; for its only writer.
    bool RaiseByOne() { return Raise(Count.load(std::memory_order_relaxed) + 1); }

    // Returns once Count no longer holds `old`.
    void AwaitChange(uint64_t old, Clock::duration spinTime)
    {
        const Clock::time_point until = Clock::now() + spinTime;
        for (int spin = 1; Count.load(std::memory_order_acquire) == old; ++spin)
        {
            CpuRelax();
            // The clock is read now and then: it costs more than a relax.
            if (spin % 64 == 0 && Clock::now() > until)
            {
                Asleep.store(true, std::memory_order_seq_cst);
                for (uint64_t now = Count.load(std::memory_order_seq_cst); now == old;
                     now = Count.load(std::memory_order_seq_cst))
                    SleepWhile(Count, now);
                Asleep.store(false, std::memory_order_relaxed);
                return;
            }
        }
    }
};

} // namespace

struct TWorkTeam::THelper
{
    // The caller raises Job to hand out a part; the helper sets Done to the
    // same number when it has run it. Stop ends the helper.
    TSignal Job;
    TSignal Done;
    std::atomic<bool> Stop{false};
    TPartCall Call = nullptr;
    void* Context = nullptr;
    int Part = 0;
    std::thread Thread;
};

TWorkTeam::TWorkTeam(int threads, TResting resting) : Resting(resting)
{
    for (int i = 1; i < threads; ++i)
    {
        Helpers.push_back(std::make_unique<THelper>());
        THelper& helper = *Helpers.back();
        // A thread just made may take as long to start as one woken from its
        // sleep: it counts as asleep until it watches for its first part.
        helper.Job.Asleep.store(true);
        helper.Thread = std::thread([this, &helper] { Serve(helper); });
    }
    Rests.resize(Helpers.size(), TRest{0, ShortestRest});
    Order.resize(Helpers.size());
    ArrangeOrder();
}

TWorkTeam::~TWorkTeam()
{
    for (auto& helper : Helpers)
    {
        helper->Stop.store(true);
        helper->Job.RaiseByOne();
        helper->Thread.join();
    }
}

int TWorkTeam::Size() const
{
    return 1 + static_cast<int>(WorkingCount);
}

int TWorkTeam::PartsFor(int64_t items) const
{
    return static_cast<int>(std::clamp<int64_t>(items / MinimumPart, 1, Size()));
}

void TWorkTeam::Serve(THelper& helper)
{
    helper.Job.Asleep.store(false);
    uint64_t seen = 0;
    for (;;)
    {
        helper.Job.AwaitChange(seen, SpinTime);
        seen = helper.Job.Count.load(std::memory_order_acquire);
        if (helper.Stop.load())
            return;
        helper.Call(helper.Context, helper.Part);
        helper.Done.Raise(seen);
    }
}

void TWorkTeam::RunParts(int parts, TPartCall call, void* job)
{
    if (parts <= 1)
    {
        if (parts == 1)
            call(job, 0);
        CountDownRests();
        return;
    }

    // Part k + 1 goes to the k-th helper in Order: the helpers at work
    // first, then those resting, which get parts only from a caller that
    // splits one piece of work into several Runs of the same parts and sees
    // a helper rested on the way.
    const auto helpers = static_cast<std::size_t>(parts - 1);
    bool wokeHelper = false;
    for (std::size_t k = 0; k < helpers; ++k)
    {
        THelper& helper = *Helpers[Order[k]];
        helper.Call = call;
        helper.Context = job;
        helper.Part = static_cast<int>(k) + 1;
        wokeHelper |= helper.Job.RaiseByOne();
    }
    const Clock::time_point begun = Clock::now();
    call(job, 0);
    const Clock::time_point own = Clock::now();
    // The helper that kept the caller waiting longest: the one whose part
    // was still running longest after the ones before it had finished. The
    // clock is read only after a helper the caller had to wait for.
    std::size_t latest = Order[0];
    Clock::duration longest = Clock::duration::zero();
    Clock::time_point waited = own;
    for (std::size_t k = 0; k < helpers; ++k)
    {
        THelper& helper = *Helpers[Order[k]];
        const uint64_t handedOut = helper.Job.Count.load(std::memory_order_relaxed);
        uint64_t done = helper.Done.Count.load(std::memory_order_acquire);
        if (done == handedOut)
            continue;
        for (; done != handedOut; done = helper.Done.Count.load(std::memory_order_acquire))
            helper.Done.AwaitChange(done, CallerSpinTime);
        const Clock::time_point finished = Clock::now();
        if (finished - waited > longest)
        {
            longest = finished - waited;
            latest = Order[k];
        }
        waited = finished;
    }

    // A helper that had fallen asleep kept the caller waiting for its
    // wake-up as well as its part, which tells nothing of its core: as much
    // of the wait as a wake-up may take is not held against it.
    const Clock::duration wait = waited - own;
    JudgeJoin(parts, own - begun,
              wokeHelper ? std::max(wait - WakeAllowance, Clock::duration::zero()) : wait, latest);
    CountDownRests();
}

void TWorkTeam::JudgeJoin(int parts, Clock::duration ownPart, Clock::duration wait,
                          std::size_t latest)
{
    if (wait > DescheduledFactor * ownPart + DescheduledWait)
    {
        Rest(latest);
        return;
    }
    // Parts this short cost the team a few microseconds however slow the
    // helpers are at them, and the hand-over weighs as much as the part:
    // resting the helpers for them lost the long parts, where they pay.
    if (ownPart < ShortestJudgedPart)
        return;
    // The team took own + wait where the caller alone would take about
    // parts * own.
    if (wait > (parts - 1) * ownPart)
    {
        if (++SlowJoins >= SlowJoinsToRest)
            Rest(latest);
    }
    else
    {
        SlowJoins = 0;
        for (std::size_t k = 0; k + 1 < static_cast<std::size_t>(parts); ++k)
        {
            TRest& rest = Rests[Order[k]];
            rest.Next = std::max<int64_t>(rest.Next / 2, ShortestRest);
        }
    }
}

void TWorkTeam::Rest(std::size_t helper)
{
    SlowJoins = 0;
    if (Resting == TResting::Never || Rests[helper].Left > 0)
        return;
    TRest& rest = Rests[helper];
    rest.Left = rest.Next;
    rest.Next = std::min(rest.Next * 4, LongestRest);
    ArrangeOrder();
}

void TWorkTeam::CountDownRests()
{
    if (WorkingCount == Helpers.size())
        return;
    for (TRest& rest : Rests)
        if (rest.Left > 0)
            --rest.Left;
    ArrangeOrder();
}

void TWorkTeam::ArrangeOrder()
{
    std::size_t next = 0;
    for (bool working : {true, false})
    {
        for (std::size_t helper = 0; helper < Helpers.size(); ++helper)
            if ((Rests[helper].Left == 0) == working)
                Order[next++] = helper;
        if (working)
            WorkingCount = next;
    }
}

} // namespace orlith
