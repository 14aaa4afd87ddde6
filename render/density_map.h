// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Where the free granules spend their time: a square grid over the world that
// counts, cell by cell, the free granules in use each time it is sampled. The
// programs sample it at every field redraw, that is every tenth cycle, from
// the pools' coordinate arrays, so it must cost the run little: the cells of
// a sample are computed in blocks (vector code), and the counts are kept in
// 16 bits, carried into a wide count only when they wrap, so that the cells
// that every granule touches at random stay in the processor's cache.
//
// Row 0 is the top of the world (the largest Y) and column 0 its left edge, as
// in the field picture.

#include "sim/state.h"

#include <cstdint>
#include <vector>

namespace orlith
{

class TDensityMap
{
  public:
    static constexpr int32_t DefaultSize = 500;
    static constexpr int32_t MinimumSize = 100;
    static constexpr int32_t MaximumSize = 4000;

    // A grid of size x size cells, all 0. `size` must lie within
    // MinimumSize..MaximumSize.
    explicit TDensityMap(int32_t size = DefaultSize);

    int32_t Size() const { return GridSize; }
    // How many times Sample ran since the map was made or cleared.
    int64_t Samples() const { return SampleCount; }
    // The count of the cell in `row` (from the top) and `column`.
    uint64_t Count(int32_t column, int32_t row) const
    {
        const std::size_t cell =
            static_cast<std::size_t>(row) * static_cast<std::size_t>(GridSize) +
            static_cast<std::size_t>(column);
        return Carried[cell] + Low[cell];
    }
    uint64_t MaximumCount() const;

    // Counts every free granule in use in the cell that holds it. A granule
    // outside the world (which the wall re-entry never leaves) is not counted.
    void Sample(const SimulationState& state);
    // Sets every count to 0, for a new scene.
    void Clear();

  private:
    int32_t GridSize;
    int64_t SampleCount = 0;
    // Low 16 bits of each count, and one more cell that takes the granules
    // outside the world; what wrapped over, in multiples of 65536.
    std::vector<uint16_t> Low;
    std::vector<uint64_t> Carried;
};

} // namespace orlith
