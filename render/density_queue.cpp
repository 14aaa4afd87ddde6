// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "render/density_queue.h"

#include "sim/work_team.h"

#include <algorithm>

namespace orlith
{

TDensityQueue::TDensityQueue(TDensityMap& map) : Map(map)
{
    Thread = std::thread([this] { Count(); });
}

TDensityQueue::~TDensityQueue()
{
    {
        const std::lock_guard<std::mutex> lock(Lock);
        Stopping = true;
    }
    Work.notify_one();
    Thread.join();
}

void TDensityQueue::BeginSample(const SimulationState& state)
{
    {
        std::unique_lock<std::mutex> lock(Lock);
        AwaitFewer(lock, Slots);
    }
    // The slot is the run's alone until EndSample queues it. It grows here,
    // on the run's thread, so that the parts allocate nothing.
    Filling = &SlotOf(Queued);
    Filling->Count = std::clamp(state.FreeCount, 0, PoolCapacity);
    if (Filling->Cells.size() < static_cast<std::size_t>(Filling->Count))
        Filling->Cells.resize(static_cast<std::size_t>(Filling->Count));
}

void TDensityQueue::FindCells(const SimulationState& state, int part, int parts)
{
    const int32_t first = PartBegin(Filling->Count, part, parts);
    Map.FindCells(state, first, PartBegin(Filling->Count, part + 1, parts),
                  Filling->Cells.data() + first);
}

void TDensityQueue::EndSample()
{
    bool wake = false;
    {
        const std::lock_guard<std::mutex> lock(Lock);
        ++Queued;
        wake = Queued - Counted >= WakeAt;
    }
    if (wake)
        Work.notify_one();
}

void TDensityQueue::Settle()
{
    std::unique_lock<std::mutex> lock(Lock);
    AwaitFewer(lock, 1);
}

void TDensityQueue::AwaitFewer(std::unique_lock<std::mutex>& lock, int64_t waiting)
{
    while (Queued - Counted >= waiting)
    {
        Waiting = true;
        Work.notify_one();
        Progress.wait(lock);
    }
    Waiting = false;
}

void TDensityQueue::Count()
{
    std::unique_lock<std::mutex> lock(Lock);
    // Whether the last look found samples: a run is going, and the thread
    // looks again after LookInterval rather than wait to be woken.
    bool samplesComing = false;
    for (;;)
    {
        const auto due = [this]
        { return Stopping || Queued - Counted >= WakeAt || (Waiting && Queued > Counted); };
        if (samplesComing)
            Work.wait_for(lock, LookInterval, due);
        else
            Work.wait(lock, due);
        samplesComing = Counted < Queued;
        while (Counted < Queued)
        {
            const TSlot& slot = SlotOf(Counted);
            lock.unlock();
            Map.CountCells(slot.Cells.data(), slot.Count);
            lock.lock();
            ++Counted;
            if (Waiting)
                Progress.notify_one();
        }
        if (Stopping)
            return;
    }
}

} // namespace orlith
