// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// Compiled once per Highway target (foreach_target re-includes this file).

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "render/projection_kernel.cpp"
#include "render/projection_kernel.h"

#include "hwy/foreach_target.h" // IWYU pragma: keep
#include "hwy/highway.h"
#include "render/projection_lanes-inl.h"
#include "sim/kernel_lanes.h"

#include <algorithm>
#include <cmath>

HWY_BEFORE_NAMESPACE();
namespace orlith
{
namespace HWY_NAMESPACE
{

// Truncates the estimates toward zero into `out`; returns the lanes whose
// estimate is too close to an integer (or out of range) to be sure.
template <class D, class DI, class V> hn::Mask<D> Truncate(D d, DI di, V estimate, int32_t* out)
{
    const auto whole = hn::DemoteTo(di, estimate);
    hn::StoreU(whole, di, out);
    return UnsureLanes(d, estimate, whole);
}

int32_t ProjectPoints(const TProjectionPass& pass)
{
    const hn::ScalableTag<double> d;
    const hn::Rebind<int32_t, decltype(d)> di;
    const auto lanes = static_cast<int32_t>(hn::Lanes(d));
    const auto xRatio = hn::Set(d, pass.XRatio);
    const auto yRatio = hn::Set(d, pass.YRatio);
    const auto zRatio = hn::Set(d, pass.ZRatio);

    int32_t unsure = 0;
    int32_t i = 0;
    for (; i + lanes <= pass.Count; i += lanes)
    {
        const auto unsureX =
            Truncate(d, di, hn::Mul(hn::LoadU(d, pass.X + i), xRatio), pass.PixX + i);
        const auto unsureY =
            Truncate(d, di, hn::Mul(hn::LoadU(d, pass.Y + i), yRatio), pass.PixY + i);
        const auto unsureZ =
            Truncate(d, di, hn::Mul(hn::LoadU(d, pass.Z + i), zRatio), pass.PixZ + i);
        const auto any = hn::Or(unsureX, hn::Or(unsureY, unsureZ));
        if (hn::AllFalse(d, any))
            continue;
        uint8_t bits[8] = {};
        hn::StoreMaskBits(d, any, bits);
        for (int32_t lane = 0; lane < lanes; ++lane)
            if (bits[lane / 8] & (1u << (lane % 8)))
                pass.Unsure[unsure++] = i + lane;
    }
    // The last points, fewer than a vector, go to the exact path.
    for (; i < pass.Count; ++i)
        pass.Unsure[unsure++] = i;
    return unsure;
}

} // namespace HWY_NAMESPACE
} // namespace orlith
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace orlith
{

HWY_EXPORT(ProjectPoints);

int32_t ProjectPoints(const TProjectionPass& pass)
{
    return HWY_DYNAMIC_DISPATCH(ProjectPoints)(pass);
}

} // namespace orlith
#endif
