// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "render/density_map.h"

#include <algorithm>
#include <array>

namespace orlith
{

// Counts granules by cell in two stages: narrow counters that may wrap, and a wide array that
// takes 65536 for each wrap. Sample does it all in one call, its parts noting their wraps and the
// calling thread carrying them afterwards; FindCells and CountCells split the same work in two.
// Sample, CountCells and Clear change the same counts, so no two of them may overlap.
TDensityMap::TDensityMap(int32_t size)
    : GridSize(size),
      Low(1, std::vector<uint16_t>(
                 static_cast<std::size_t>(size) * static_cast<std::size_t>(size) + 1, 0)),
      Carried(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0)
{
}

uint64_t TDensityMap::MaximumCount() const
{
    uint64_t maximum = 0;
    // Stops at GridSize both ways, so the extra cell for granules outside the world never enters
    // the maximum.
    for (int32_t row = 0; row < GridSize; ++row)
        for (int32_t column = 0; column < GridSize; ++column)
            maximum = std::max(maximum, Count(column, row));
    return maximum;
}

void TDensityMap::Sample(const SimulationState& state)
{
    TWorkTeam alone(1);
    Sample(state, alone);
}

void TDensityMap::Sample(const SimulationState& state, TWorkTeam& team)
{
    const int32_t count = std::clamp(state.FreeCount, 0, PoolCapacity);
    const int parts = std::min(team.PartsFor(count), MaximumParts);
    const std::size_t cells = Low[0].size();
    // Low only grows: counts from a sample with more parts stay in the sums when a later one uses
    // fewer. It must grow before the parts run, as growing can move the vectors they write
    // through.
    while (Low.size() < static_cast<std::size_t>(parts))
        Low.emplace_back(cells, 0);
    Wrapped.resize(static_cast<std::size_t>(parts));
    // Room for every granule of a part to wrap, made here on the calling
    // thread: the parts then allocate nothing (in the web build a helper that
    // grew the shared memory would leave the page's views of it short).
    for (int part = 0; part < parts; ++part)
        Wrapped[static_cast<std::size_t>(part)].reserve(static_cast<std::size_t>(
            PartBegin(count, part + 1, parts) - PartBegin(count, part, parts)));
    auto job = [&](int part)
    {
        std::vector<uint32_t>& wrapped = Wrapped[static_cast<std::size_t>(part)];
        // Keeps the capacity reserved above, and a granule adds at most one wrap, so push_back
        // does not allocate.
        wrapped.clear();
        CountPart(state, part, PartBegin(count, part, parts), PartBegin(count, part + 1, parts),
                  wrapped);
    };
    team.Run(parts, job);
    // Carried is shared by the parts, so it is changed only after the run; a cell listed by two
    // parts gets 65536 twice.
    for (int part = 0; part < parts; ++part)
        for (const uint32_t cell : Wrapped[static_cast<std::size_t>(part)])
            Carried[cell] += 65536;
    ++SampleCount;
}

void TDensityMap::CountPart(const SimulationState& state, int part, int32_t first, int32_t end,
                            std::vector<uint32_t>& wrapped)
{
    uint16_t* const low = Low[static_cast<std::size_t>(part)].data();
    constexpr int32_t Block = 1024;
    std::array<int32_t, Block> cells;
    for (int32_t begin = first; begin < end; begin += Block)
    {
        // The last block may be shorter: 2500 granules go as 1024, 1024 and 452.
        const int32_t n = std::min(Block, end - begin);
        FindDensityCells(CellPass(state, begin, begin + n, cells.data()));
        CountInto(low, cells.data(), n, wrapped);
    }
}

TDensityCellPass TDensityMap::CellPass(const SimulationState& state, int32_t first, int32_t end,
                                       int32_t* cells) const
{
    const TGranulePool& pool = state.GranulePool;
    // Both coordinate pointers start at `first`, so cells[0] belongs to granule `first`, not to
    // granule 0.
    return {pool.X.data() + first,
            pool.Y.data() + first,
            end - first,
            GridSize,
            GridSize / state.WorldWidth,
            GridSize / state.WorldHeight,
            static_cast<int32_t>(Carried.size()),
            cells};
}

void TDensityMap::FindCells(const SimulationState& state, int32_t first, int32_t end,
                            int32_t* cells) const
{
    if (end <= first)
        return;
    TDensityCellPass pass = CellPass(state, first, end, cells);
    // Another thread counts them.
    pass.ForOtherThread = true;
    FindDensityCells(pass);
}

void TDensityMap::CountCells(const int32_t* cells, int32_t count)
{
    CountedWraps.clear();
    // Uses the same 16-bit counts as part 0 of Sample. FindCells reads only sizes of the map,
    // which stay fixed here.
    CountInto(Low.front().data(), cells, count, CountedWraps);
    for (const uint32_t cell : CountedWraps)
        Carried[cell] += 65536;
    ++SampleCount;
}

void TDensityMap::CountInto(uint16_t* low, const int32_t* cells, int32_t count,
                            std::vector<uint32_t>& wrapped) const
{
    const auto outside = static_cast<uint32_t>(Carried.size());
    for (int32_t i = 0; i < count; ++i)
    {
        const auto cell = static_cast<uint32_t>(cells[i]);
        // A count of 65535 steps to 0, which marks the wrap: after 65536 visits the low count is 0
        // and the carry makes up the total. The outside cell has no place in Carried, so its wraps
        // are dropped rather than written past the end.
        if (++low[cell] == 0 && cell != outside)
            wrapped.push_back(cell);
    }
}

void TDensityMap::Clear()
{
    for (std::vector<uint16_t>& low : Low)
        std::fill(low.begin(), low.end(), 0);
    std::fill(Carried.begin(), Carried.end(), 0);
    SampleCount = 0;
}

} // namespace orlith
