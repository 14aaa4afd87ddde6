// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Counts the samples of a density map on a thread of its own, so that a run
// pays only for finding their cells. Counting a sample scatters one
// increment per granule over the whole grid, which the run's threads, busy
// with the pools and the picture between samples, no longer hold in their
// caches: it cost a window run a tenth of its speed at 20500 points. The
// cells are found where the redraw's parts have the granules' coordinates at
// hand (BeginSample, then FindCells in each part, then EndSample), and the
// queue's thread, whose grid stays in its cache, counts them while the run
// goes on. The counts are those of TDensityMap::Sample, sample for sample.
//
// Waking the thread costs the waker a call into the system, on the run's
// thread (in a virtual machine it cost a window run with the map 2 to 3 % of
// its speed, woken once for every eight samples). So while samples come,
// the thread looks for them on its own every LookInterval; the run wakes it
// only when half the slots are waiting, which a run whose samples come
// faster than the thread looks still does, and at the first samples after a
// look found none. Settle waits for every sample begun to be counted; the
// map must not be read or changed without it while samples are queued.
//
// BeginSample, EndSample and Settle are for one thread, the run's; FindCells
// for the parts of a team Run between BeginSample and EndSample.

#include "render/density_map.h"
#include "sim/state.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace orlith
{

class TDensityQueue
{
  public:
    // Samples waiting to be counted at the most, and how many of them wake
    // the counting thread.
    static constexpr int Slots = 16;
    static constexpr int WakeAt = Slots / 2;
    // How often the thread looks for samples while they come: a few
    // samples of a run of 20500 points, one or two at 50000.
    static constexpr std::chrono::microseconds LookInterval{300};

    // Counts into `map`, which must outlive the queue.
    explicit TDensityQueue(TDensityMap& map);
    // Counts what is queued, then ends the thread.
    ~TDensityQueue();
    TDensityQueue(const TDensityQueue&) = delete;
    TDensityQueue& operator=(const TDensityQueue&) = delete;

    // Takes a slot for a sample of the free granules of `state`, waiting
    // while every slot is queued.
    void BeginSample(const SimulationState& state);
    // Finds the cells of part `part` of `parts` of the sample begun.
    void FindCells(const SimulationState& state, int part, int parts);
    // Queues the sample begun for counting.
    void EndSample();
    // Returns once every sample queued is counted into the map.
    void Settle();

  private:
    struct TSlot
    {
        std::vector<int32_t> Cells;
        int32_t Count = 0;
    };

    void Count();
    // Waits, holding `lock`, until fewer than `waiting` samples are queued
    // but not counted.
    void AwaitFewer(std::unique_lock<std::mutex>& lock, int64_t waiting);
    TSlot& SlotOf(int64_t sample) { return Queue[static_cast<std::size_t>(sample % Slots)]; }

    TDensityMap& Map;
    std::vector<TSlot> Queue = std::vector<TSlot>(Slots);
    // The slot of the sample begun.
    TSlot* Filling = nullptr;
    // Samples queued (the run's thread writes it) and counted (the counting
    // thread writes it); the slot of sample n is n % Slots.
    int64_t Queued = 0;
    int64_t Counted = 0;
    // Whether the run's thread waits for the count; whether the thread ends.
    bool Waiting = false;
    bool Stopping = false;
    std::mutex Lock;
    std::condition_variable Work;
    std::condition_variable Progress;
    std::thread Thread;
};

} // namespace orlith
