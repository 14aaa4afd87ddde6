// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "render/density_kernel.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <vector>

namespace orlith::test
{
namespace
{

struct TPlacement
{
    // Where the cells begin in the buffer, in cells past a 64-byte line, and
    // how many granules there are.
    int32_t Offset;
    int32_t Count;
};

void PrintTo(const TPlacement& p, std::ostream* out)
{
    *out << p.Count << " cells " << p.Offset << " past a line";
}

class DensityCellsForOtherThread : public ::testing::TestWithParam<TPlacement>
{
};

// Cells written for another thread are the cells written for this one, at
// every alignment of the buffer and every count: the streaming stores take
// only whole aligned vectors, and the cells before and after them go the
// other way. The cells around the ones asked for keep what they held.
TEST_P(DensityCellsForOtherThread, AreTheCellsForThisThread)
{
    const int32_t offset = GetParam().Offset;
    const int32_t count = GetParam().Count;
    std::vector<double> x(static_cast<std::size_t>(count));
    std::vector<double> y(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        x[i] = std::fmod(0.37 * static_cast<double>(i), 11.0) - 0.5;
        y[i] = std::fmod(0.61 * static_cast<double>(i), 10.5);
    }
    if (count > 3)
        x[3] = std::numeric_limits<double>::quiet_NaN();

    constexpr int32_t Guard = 7;
    constexpr int32_t LineCells = 64 / sizeof(int32_t);
    const auto run = [&](bool forOtherThread)
    {
        // Room to place the cells `offset` past a line, whatever the
        // allocator's own alignment, with guards on both sides.
        std::vector<int32_t> buffer(static_cast<std::size_t>(count + 2 * LineCells + 2 * Guard),
                                    -1);
        const auto misalignment = static_cast<int32_t>(
            reinterpret_cast<std::uintptr_t>(buffer.data() + Guard) % 64 / sizeof(int32_t));
        const int32_t start = Guard + (LineCells - misalignment) % LineCells + offset;
        TDensityCellPass pass{x.data(), y.data(), count,     100,
                              10.0,     10.0,     100 * 100, buffer.data() + start};
        pass.ForOtherThread = forOtherThread;
        FindDensityCells(pass);
        return std::vector<int32_t>(buffer.begin() + start - Guard,
                                    buffer.begin() + start + count + Guard);
    };
    const std::vector<int32_t> streamed = run(true);
    EXPECT_EQ(streamed, run(false));
    for (int32_t i = 0; i < Guard; ++i)
    {
        EXPECT_EQ(streamed[static_cast<std::size_t>(i)], -1);
        EXPECT_EQ(streamed[static_cast<std::size_t>(Guard + count + i)], -1);
    }
    if (count > 3)
    {
        EXPECT_EQ(streamed[Guard + 3], 100 * 100);
    }
}

INSTANTIATE_TEST_SUITE_P(Placements, DensityCellsForOtherThread,
                         ::testing::Values(TPlacement{0, 0}, TPlacement{0, 1}, TPlacement{0, 16},
                                           TPlacement{0, 1000}, TPlacement{1, 2}, TPlacement{3, 5},
                                           TPlacement{5, 1000}, TPlacement{7, 9}, TPlacement{9, 31},
                                           TPlacement{13, 17}, TPlacement{15, 1},
                                           TPlacement{15, 999}));

} // namespace
} // namespace orlith::test
