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
// A sample may be shared among the threads of a work team: each part counts
// its share of the granules in 16-bit counts of its own, carried into the one
// wide count, and a cell's count is the sum of them all, the same whatever
// the team.
//
// Row 0 is the top of the world (the largest Y) and column 0 its left edge, as
// in the field picture.

#include "render/density_kernel.h"
#include "sim/state.h"
#include "sim/work_team.h"

#include <cstdint>
#include <vector>

namespace orlith
{

class TDensityMap
{
  public:
    // The most parts a sample is shared among; each part past the first
    // keeps 16-bit counts of its own, two bytes a cell.
    static constexpr int MaximumParts = 4;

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
        uint64_t count = Carried[cell];
        for (const std::vector<uint16_t>& low : Low)
            count += low[cell];
        return count;
    }
    uint64_t MaximumCount() const;

    // Counts every free granule in use in the cell that holds it. A granule
    // outside the world (which the wall re-entry never leaves) is not counted.
    void Sample(const SimulationState& state);
    // The same, with the granules shared among the parts of `team`.
    void Sample(const SimulationState& state, TWorkTeam& team);
    // Sets every count to 0, for a new scene.
    void Clear();

    // A sample in two steps, for a program that finds the cells where the
    // granules' coordinates are at hand and counts them elsewhere (see
    // TDensityQueue): FindCells gives the cells of the free granules
    // `first` .. `end` - 1 of `state` into `cells`, and CountCells counts the
    // `count` cells of one whole sample found so, as Sample counts them. A
    // thread may find cells while another counts; FindCells writes them for
    // that other thread (TDensityCellPass::ForOtherThread).
    void FindCells(const SimulationState& state, int32_t first, int32_t end, int32_t* cells) const;
    void CountCells(const int32_t* cells, int32_t count);

  private:
    // The cell pass of the free granules `first` .. `end` - 1 into `cells`.
    TDensityCellPass CellPass(const SimulationState& state, int32_t first, int32_t end,
                              int32_t* cells) const;
    // Counts the granules `first` .. `end` - 1 into the 16-bit counts of
    // `part`; the cells whose count wrapped go into `wrapped`, to be carried.
    void CountPart(const SimulationState& state, int part, int32_t first, int32_t end,
                   std::vector<uint32_t>& wrapped);
    // Counts `count` cells into `low`, the 16-bit counts of a part; the cells
    // whose count wrapped go into `wrapped`.
    void CountInto(uint16_t* low, const int32_t* cells, int32_t count,
                   std::vector<uint32_t>& wrapped) const;

    int32_t GridSize;
    int64_t SampleCount = 0;
    // For each part that has counted, the low 16 bits of its counts, and one
    // more cell that takes the granules outside the world; what wrapped over
    // in all parts, in multiples of 65536.
    std::vector<std::vector<uint16_t>> Low;
    std::vector<uint64_t> Carried;
    // The wrapped cells of each part in the sample going on, and of the
    // sample that CountCells counts.
    std::vector<std::vector<uint32_t>> Wrapped;
    std::vector<uint32_t> CountedWraps;
};

} // namespace orlith
