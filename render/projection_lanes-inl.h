// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The projection's arithmetic on vector lanes, for the kernels that project
// (render/projection_kernel.cpp, render/gather_kernel.cpp): included once per
// Highway target after sim/kernel_lanes.h, hence Highway's toggle guard in
// place of #pragma once.
//
// The extended result is the real quotient scale * v / extent rounded once.
// The double estimate v * (scale / extent) is within a few units in its last
// place of the real quotient. When the estimate lies farther than a guard of
// 1e-12 (relative, at least 1e-12 absolute) from every integer, the real
// quotient and its extended rounding lie between the same two integers as the
// estimate and truncate alike; the other lanes are unsure, for the exact path
// to settle.

#if defined(ORLITH_RENDER_PROJECTION_LANES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef ORLITH_RENDER_PROJECTION_LANES_INL_H_
#undef ORLITH_RENDER_PROJECTION_LANES_INL_H_
#else
#define ORLITH_RENDER_PROJECTION_LANES_INL_H_
#endif

#include "hwy/highway.h"
#include "sim/kernel_lanes.h"

HWY_BEFORE_NAMESPACE();
namespace orlith
{
namespace HWY_NAMESPACE
{

inline constexpr double ProjectionGuard = 1e-12;
// Quotients at or beyond this size take the exact path (it saturates).
inline constexpr double ProjectionLimit = 2147483647.0;

// The lanes of `estimate` too close to an integer (or out of range) for
// `whole`, the estimate truncated toward zero, to be sure.
template <class D, class V, class VI> hn::Mask<D> UnsureLanes(D d, V estimate, VI whole)
{
    const V size = hn::Abs(estimate);
    const V fraction = hn::Abs(hn::Sub(estimate, hn::PromoteTo(d, whole)));
    const V guard = hn::Mul(hn::Max(size, hn::Set(d, 1.0)), hn::Set(d, ProjectionGuard));
    const auto sure = hn::And(
        hn::Lt(size, hn::Set(d, ProjectionLimit)),
        hn::And(hn::Gt(fraction, guard), hn::Lt(fraction, hn::Sub(hn::Set(d, 1.0), guard))));
    return hn::Not(sure);
}

} // namespace HWY_NAMESPACE
} // namespace orlith
HWY_AFTER_NAMESPACE();

#endif
