// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The vector half of a density sample: the cell of each of a block of
// granules, from its coordinates, in vector code. The counting that follows
// goes cell by cell and stays scalar.

#include <cstdint>

namespace orlith
{

struct TDensityCellPass
{
    const double* X;
    const double* Y;
    int32_t Count;
    // Cells a side, and cells per world unit across and up.
    int32_t Size;
    double ColumnsPerUnit;
    double RowsPerUnit;
    // The cell that takes a granule outside the world (or whose coordinate
    // is not a number).
    int32_t Outside;
    // Receives Count cells: (Size - 1 - row from the bottom) * Size + column.
    int32_t* Cells;
    // Whether another thread reads Cells. Its lines then sit in that
    // thread's cache, and a store would first fetch each of them from there;
    // the cells are written around this thread's cache instead (streaming
    // stores), and are ordered before whatever hands them over after the
    // pass.
    bool ForOtherThread = false;
};

void FindDensityCells(const TDensityCellPass& pass);

} // namespace orlith
