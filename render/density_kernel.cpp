// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// Compiled once per Highway target (foreach_target re-includes this file).

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "render/density_kernel.cpp"
#include "render/density_kernel.h"

#include "hwy/foreach_target.h" // IWYU pragma: keep
#include "hwy/highway.h"
#include "sim/kernel_lanes.h"

#include <algorithm>
#include <cstddef>

HWY_BEFORE_NAMESPACE();
namespace orlith
{
namespace HWY_NAMESPACE
{

// The cells of one vector of granules. Every step is exact in double: the
// column and row are whole numbers below Size once rounded down, and the
// cell below Size * Size, far under 2^53.
template <class D, class DI>
void CellsOfVector(D d, DI di, const TDensityCellPass& pass, const double* x, const double* y,
                   int32_t* cells)
{
    const auto size = hn::Set(d, static_cast<double>(pass.Size));
    const auto zero = hn::Zero(d);
    const auto column = hn::Mul(hn::LoadU(d, x), hn::Set(d, pass.ColumnsPerUnit));
    const auto rowFromBottom = hn::Mul(hn::LoadU(d, y), hn::Set(d, pass.RowsPerUnit));
    // Written so that a coordinate that is not a number fails too.
    const auto inside = hn::And(hn::And(hn::Ge(column, zero), hn::Lt(column, size)),
                                hn::And(hn::Ge(rowFromBottom, zero), hn::Lt(rowFromBottom, size)));
    // Rounded down, which for the lanes inside (0 or more) is the truncation
    // of the cell's place; the lanes outside get the outside cell at the end,
    // before the one conversion to whole numbers. (Floor stays in the vector
    // where the web build's conversions to 32-bit whole numbers and back go
    // lane by lane.)
    const auto wholeColumn = hn::Floor(column);
    const auto wholeRow = hn::Floor(rowFromBottom);
    const auto rowFromTop = hn::Sub(hn::Sub(size, hn::Set(d, 1.0)), wholeRow);
    const auto cell = hn::Add(hn::Mul(rowFromTop, size), wholeColumn);
    hn::StoreU(hn::DemoteTo(di, hn::IfThenElse(inside, cell, hn::Set(d, pass.Outside))), di, cells);
}

void FindDensityCells(const TDensityCellPass& pass)
{
    const hn::ScalableTag<double> d;
    const hn::Rebind<int32_t, decltype(d)> di;
    constexpr std::size_t MaxLanes = HWY_MAX_BYTES / sizeof(double);
    const auto lanes = static_cast<int32_t>(hn::Lanes(d));
    int32_t i = 0;
    for (; i + lanes <= pass.Count; i += lanes)
        CellsOfVector(d, di, pass, pass.X + i, pass.Y + i, pass.Cells + i);
    if (i == pass.Count)
        return;
    // The last granules, fewer than a vector, padded with granules at the
    // origin whose cells are dropped.
    HWY_ALIGN double x[MaxLanes] = {};
    HWY_ALIGN double y[MaxLanes] = {};
    HWY_ALIGN int32_t cells[MaxLanes] = {};
    const int32_t rest = pass.Count - i;
    std::copy_n(pass.X + i, rest, x);
    std::copy_n(pass.Y + i, rest, y);
    CellsOfVector(d, di, pass, x, y, cells);
    std::copy_n(cells, rest, pass.Cells + i);
}

} // namespace HWY_NAMESPACE
} // namespace orlith
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace orlith
{

HWY_EXPORT(FindDensityCells);

void FindDensityCells(const TDensityCellPass& pass)
{
    HWY_DYNAMIC_DISPATCH(FindDensityCells)(pass);
}

} // namespace orlith
#endif
