// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// A team of threads for work that splits into independent parts: the calling
// thread runs part 0 and each helper one of the others, all at once, and Run
// returns when every part is done. The engine moves its slices of a pool with
// it and lends it to the host's redraw, which shares out the picture's rows.
// Parts write disjoint data; what the team does never changes a result, only
// how soon it comes.
//
// A helper that has finished a part keeps watching for the next one for a
// while (SpinTime) before it sleeps: during a run the engine hands out parts
// every few tens of microseconds, and a sleeping thread, woken, starts later
// than that on a virtual machine, so helpers that slept between parts made
// two threads no faster than one.
//
// A join is cheap on an idle machine but ruinous when a helper's core is
// busy with other work: a descheduled helper keeps the caller waiting for a
// time slice. So the caller measures each join, and when a helper kept it
// waiting far longer than its own part took (a helper off its core), or a
// few times in a row longer than the other parts would have taken it alone
// (the team lost time), the helper that kept it waiting longest rests for a
// while, four times longer after each relapse and shorter again while joins
// go well; the others go on. Size() counts the caller and the helpers at
// work; with all of them resting it is 1 and the caller does all the work
// itself. Measured beside a core kept busy, two threads then run as fast as
// one, and four threads on four processors 1.5 times as fast as one.
//
// A join that had to wake a helper from its sleep holds against it only
// the wait beyond what a wake-up may take (WakeAllowance). On a virtual
// machine a thread woken from its sleep may start half a millisecond later
// or more (its virtual processor had stopped), longer than several parts. A
// helper back from a rest has always fallen asleep, so when its wake-up was
// held against it each return looked like a relapse, the rests grew fourfold
// each time, and the helper sat out whole runs on an idle machine. A helper
// just started counts as asleep. The caller watches for a part to end as
// long as a wake-up may take before it sleeps itself: a caller that slept
// took as long to wake, the helper that woke it fell asleep in turn, and
// every later part cost two wake-ups.
//
// Parts of a few microseconds are judged only by whether a helper was off
// its core: the hand-over weighs as much as the part there, and resting a
// helper that is slower at them lost the long parts where it pays.
//
// A wait longer than the caller's own part alone is no reason to rest: four
// parts whose helpers take twice as long as the caller still finish in half
// the time the caller needs for all four (helpers on virtual processors that
// share a core run that much slower).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace orlith
{

// Whether a team rests when its joins are slow. Only a test that must see
// every part count at work has a reason to keep it from resting.
enum class TResting
{
    WhenJoinsAreSlow,
    Never,
};

class TWorkTeam
{
  public:
    // A team of `threads` threads: the caller and threads - 1 helpers, started
    // here (none for threads <= 1).
    explicit TWorkTeam(int threads, TResting resting = TResting::WhenJoinsAreSlow);
    ~TWorkTeam();
    TWorkTeam(const TWorkTeam&) = delete;
    TWorkTeam& operator=(const TWorkTeam&) = delete;

    // How many parts the next Run may be given: 1 + the helpers at work.
    int Size() const;

    // How many parts `items` items of work are worth: one per MinimumPart
    // items, at least one and at most Size(). Fewer items in a part are not
    // worth a join. (The 20500 points the window starts with make four
    // parts; with twice this minimum they made two, which on processors that
    // share a core ran no faster than one thread.)
    int PartsFor(int64_t items) const;
    static constexpr int32_t MinimumPart = 4096;

    // Runs job(part) for every part in 0 .. parts - 1, part 0 on the calling
    // thread; returns when all are done. 1 <= parts <= the threads the team
    // was made with: a caller takes Size() (or PartsFor) once for a piece of
    // work and may keep that count for its later Runs, though a helper rested
    // meanwhile. `job` must not throw, and must not call Run of this team.
    template <typename Job> void Run(int parts, Job& job) { RunParts(parts, &CallJob<Job>, &job); }

  private:
    struct THelper;
    using TPartCall = void (*)(void* job, int part);

    template <typename Job> static void CallJob(void* job, int part)
    {
        (*static_cast<Job*>(job))(part);
    }

    void RunParts(int parts, TPartCall call, void* job);
    // Decides from a join whether helper `latest`, the one that kept the
    // caller waiting longest, rests: `wait` is what is held against the
    // helpers of how long the caller waited after its own part of `ownPart`.
    void JudgeJoin(int parts, std::chrono::steady_clock::duration ownPart,
                   std::chrono::steady_clock::duration wait, std::size_t latest);
    void Serve(THelper& helper);
    // Rests helper `helper` (an index into Helpers).
    void Rest(std::size_t helper);
    // Counts a Run off every rest; a helper whose rest is over works again.
    void CountDownRests();
    // Puts the helpers at work first in Order, in their own order, and
    // counts them.
    void ArrangeOrder();

    // How long a helper rests, in Runs: what is left of its rest, and the
    // length of its next one.
    struct TRest
    {
        int64_t Left;
        int64_t Next;
    };

    std::vector<std::unique_ptr<THelper>> Helpers;
    TResting Resting;
    // Kept by the caller alone: the rests of the helpers; every helper, the
    // WorkingCount at work (not resting) first; and the slow joins in a row.
    std::vector<TRest> Rests;
    std::vector<std::size_t> Order;
    std::size_t WorkingCount = 0;
    int SlowJoins = 0;
};

// The first item of part `part` when `count` items are cut into `parts` parts:
// at a multiple of 64, so that each part begins on whole vectors and cache
// lines. Part `parts` begins at `count`.
constexpr int32_t PartBegin(int32_t count, int part, int parts)
{
    if (part >= parts)
        return count;
    return static_cast<int32_t>((int64_t{count} * part / parts) / 64 * 64);
}

} // namespace orlith
