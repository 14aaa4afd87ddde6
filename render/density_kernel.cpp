// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// Compiled once per Highway target (foreach_target re-includes this file).

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "render/density_kernel.cpp"
#include "render/density_kernel.h"

#include "hwy/cache_control.h"
#include "hwy/foreach_target.h" // IWYU pragma: keep
#include "hwy/highway.h"
#include "sim/kernel_lanes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

HWY_BEFORE_NAMESPACE();
namespace orlith
{
namespace HWY_NAMESPACE
{

// The pass's numbers, copied once per pass: for all the compiler knows, the
// cells stored could change the pass itself, and it would read them again
// for every vector. (Plain numbers, as a vector may not be a member on
// every target.)
struct TCellNumbers
{
    explicit TCellNumbers(const TDensityCellPass& pass)
        : Size(pass.Size), TopRow(pass.Size - 1), ColumnsPerUnit(pass.ColumnsPerUnit),
          RowsPerUnit(pass.RowsPerUnit), Outside(pass.Outside)
    {
    }

    double Size, TopRow, ColumnsPerUnit, RowsPerUnit, Outside;
};

// The cells of one vector of granules. Every step is exact in double: the
// column and row are whole numbers below Size once rounded down, and the
// cell below Size * Size, far under 2^53.
template <class D, class DI>
HWY_INLINE hn::Vec<DI> CellsOfVector(D d, DI di, const TCellNumbers& k, const double* x,
                                     const double* y)
{
    const auto zero = hn::Zero(d);
    const auto size = hn::Set(d, k.Size);
    const auto column = hn::Mul(hn::LoadU(d, x), hn::Set(d, k.ColumnsPerUnit));
    const auto rowFromBottom = hn::Mul(hn::LoadU(d, y), hn::Set(d, k.RowsPerUnit));
    // Written so that a coordinate that is not a number fails too.
    const auto inside = hn::And(hn::And(hn::Ge(column, zero), hn::Lt(column, size)),
                                hn::And(hn::Ge(rowFromBottom, zero), hn::Lt(rowFromBottom, size)));
    // Rounded down, which for the lanes inside (0 or more) is the truncation
    // of the cell's place; the lanes outside get the outside cell at the end,
    // before the one conversion to whole numbers. (Floor stays in the vector
    // where the web build's conversions to 32-bit whole numbers and back go
    // lane by lane.)
    const auto rowFromTop = hn::Sub(hn::Set(d, k.TopRow), hn::Floor(rowFromBottom));
    const auto cell = hn::Add(hn::Mul(rowFromTop, size), hn::Floor(column));
    return hn::DemoteTo(di, hn::IfThenElse(inside, cell, hn::Set(d, k.Outside)));
}

// The cells of the granules first .. first + count - 1, fewer than a vector,
// padded with granules at the origin whose cells are dropped.
template <class D, class DI>
void CellsOfFew(D d, DI di, const TCellNumbers& k, const TDensityCellPass& pass, int32_t first,
                int32_t count)
{
    constexpr std::size_t MaxLanes = HWY_MAX_BYTES / sizeof(double);
    HWY_ALIGN double x[MaxLanes] = {};
    HWY_ALIGN double y[MaxLanes] = {};
    HWY_ALIGN int32_t cells[MaxLanes] = {};
    std::copy_n(pass.X + first, count, x);
    std::copy_n(pass.Y + first, count, y);
    hn::StoreU(CellsOfVector(d, di, k, x, y), di, cells);
    std::copy_n(cells, count, pass.Cells + first);
}

void FindDensityCells(const TDensityCellPass& pass)
{
    using D = hn::ScalableTag<double>;
    const D d;
    const hn::Rebind<int32_t, D> di;
    const TCellNumbers k(pass);
    const auto lanes = static_cast<int32_t>(hn::Lanes(d));
    const int32_t count = pass.Count;
    int32_t* const cells = pass.Cells;
    int32_t i = 0;
    if (pass.ForOtherThread)
    {
        // Streaming stores take whole vectors at their own alignment: the
        // cells before the first such place go as the last ones do.
        const std::size_t vectorBytes = static_cast<std::size_t>(lanes) * sizeof(int32_t);
        const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(cells) % vectorBytes;
        const auto lead =
            static_cast<int32_t>((vectorBytes - misalignment) % vectorBytes / sizeof(int32_t));
        i = std::min(count, lead);
        if (i > 0)
            CellsOfFew(d, di, k, pass, 0, i);
        for (; i + lanes <= count; i += lanes)
            hn::Stream(CellsOfVector(d, di, k, pass.X + i, pass.Y + i), di, cells + i);
    }
    else
    {
        for (; i + lanes <= count; i += lanes)
            hn::StoreU(CellsOfVector(d, di, k, pass.X + i, pass.Y + i), di, cells + i);
    }
    if (i < count)
        CellsOfFew(d, di, k, pass, i, count - i);
    if (pass.ForOtherThread)
        hwy::FlushStream();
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
