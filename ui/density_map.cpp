#include "ui/density_map.h"

#include <algorithm>

namespace orlith
{

TDensityMap::TDensityMap(int32_t size)
    : GridSize(size),
      Cells(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0)
{
}

uint64_t TDensityMap::MaximumCount() const
{
    return Cells.empty() ? 0 : *std::max_element(Cells.begin(), Cells.end());
}

void TDensityMap::Sample(const SimulationState& state)
{
    const TGranulePool& pool = state.GranulePool;
    const double size = GridSize;
    const double columnsPerUnit = size / state.WorldWidth;
    const double rowsPerUnit = size / state.WorldHeight;
    const int32_t count = std::clamp(state.FreeCount, 0, PoolCapacity);
    uint64_t* cells = Cells.data();
    for (int32_t i = 0; i < count; ++i)
    {
        const double column = pool.X[i] * columnsPerUnit;
        const double rowFromBottom = pool.Y[i] * rowsPerUnit;
        // Written so that a coordinate that is not a number fails too.
        if (!(column >= 0 && column < size && rowFromBottom >= 0 && rowFromBottom < size))
            continue;
        const auto row = GridSize - 1 - static_cast<int32_t>(rowFromBottom);
        ++cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(GridSize) +
                static_cast<std::size_t>(column)];
    }
    ++SampleCount;
}

void TDensityMap::Clear()
{
    std::fill(Cells.begin(), Cells.end(), 0);
    SampleCount = 0;
}

} // namespace orlith
