// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "render/density_map.h"

#include <algorithm>
#include <array>

namespace orlith
{

// Counts how often free granules are found in each cell of a square grid over the world. Sample
// turns coordinates into cell numbers block by block, then adds one to a narrow 16-bit count per
// granule. When such a count wraps, 65536 goes into its wide partner, so a cell's true count is
// the sum of both, which readers and MaximumCount form. Clear resets both arrays together, as
// either alone would leave wrong sums.
TDensityMap::TDensityMap(int32_t size)
    : GridSize(size), Low(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) + 1, 0),
      Carried(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0)
{
}

uint64_t TDensityMap::MaximumCount() const
{
    uint64_t maximum = 0;
    for (std::size_t cell = 0; cell < Carried.size(); ++cell)
        maximum = std::max(maximum, Carried[cell] + Low[cell]);
    return maximum;
}

void TDensityMap::Sample(const SimulationState& state)
{
    const TGranulePool& pool = state.GranulePool;
    const double size = GridSize;
    const double columnsPerUnit = size / state.WorldWidth;
    const double rowsPerUnit = size / state.WorldHeight;
    // The index just past the last wide count: 250000 for a grid of 500. Only the narrow array has
    // this extra cell.
    const auto outside = static_cast<int32_t>(Carried.size());
    const int32_t count = std::clamp(state.FreeCount, 0, PoolCapacity);

    constexpr int32_t Block = 1024;
    std::array<int32_t, Block> cells;
    for (int32_t first = 0; first < count; first += Block)
    {
        const int32_t n = std::min(Block, count - first);
        // No branch in this loop, so that it runs as vector code.
        for (int32_t i = 0; i < n; ++i)
        {
            const double column = pool.X[static_cast<std::size_t>(first + i)] * columnsPerUnit;
            const double rowFromBottom = pool.Y[static_cast<std::size_t>(first + i)] * rowsPerUnit;
            // Written so that a coordinate that is not a number fails too.
            const bool inside =
                column >= 0 && column < size && rowFromBottom >= 0 && rowFromBottom < size;
            // Cell 0 stands in for a bad coordinate, since converting NaN or a huge double to an
            // integer is undefined.
            const int32_t c = inside ? static_cast<int32_t>(column) : 0;
            const int32_t r = inside ? static_cast<int32_t>(rowFromBottom) : 0;
            cells[static_cast<std::size_t>(i)] =
                inside ? (GridSize - 1 - r) * GridSize + c : outside;
        }
        for (int32_t i = 0; i < n; ++i)
        {
            const auto cell = static_cast<std::size_t>(cells[static_cast<std::size_t>(i)]);
            // Going from 65535 to 0 marks the wrap. The outside cell may wrap freely, as it has no
            // wide count to carry into.
            if (++Low[cell] == 0 && cell < Carried.size())
                Carried[cell] += 65536;
        }
    }
    ++SampleCount;
}

void TDensityMap::Clear()
{
    std::fill(Low.begin(), Low.end(), 0);
    std::fill(Carried.begin(), Carried.end(), 0);
    SampleCount = 0;
}

} // namespace orlith
