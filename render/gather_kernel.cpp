// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// Compiled once per Highway target (foreach_target re-includes this file).

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "render/gather_kernel.cpp"
#include "render/gather_kernel.h"

#include "hwy/foreach_target.h" // IWYU pragma: keep
#include "hwy/highway.h"
#include "render/projection_lanes-inl.h"
#include "sim/kernel_lanes.h"

HWY_BEFORE_NAMESPACE();
namespace orlith
{
namespace HWY_NAMESPACE
{

// Where the lanes are emulated (the web build), packing each band's lanes
// costs more than gathering the points one by one: GatherPixels leaves them
// all to its caller there (the web engine ran half as fast otherwise), and
// the helpers are not built.
#if HWY_TARGET != HWY_EMU128 && HWY_TARGET != HWY_SCALAR

// Appends the lanes of `entries` that `wanted` selects, each to the list of
// the band that holds its row, in lane order.
template <class D, class V, class M>
void AddToBands(D d, const TGatherPass& pass, const TBandLists& lists, V rows, V entries, M wanted)
{
    for (std::size_t band = 0; band < static_cast<std::size_t>(pass.Bands); ++band)
    {
        const M inBand = hn::And(hn::Not(hn::Lt(rows, hn::Set(d, pass.BandStarts[band]))),
                                 hn::Lt(rows, hn::Set(d, pass.BandStarts[band + 1])));
        const M kept = hn::And(wanted, inBand);
        // The whole vector is stored; only the packed lanes are counted.
        hn::StoreU(hn::Compress(entries, kept), d, lists.Lists[band] + lists.Counts[band]);
        lists.Counts[band] += static_cast<int32_t>(hn::CountTrue(d, kept));
    }
}

// The pixels of one coordinate of a vector of points: two vectors of doubles
// projected, truncated and joined; `unsure` gains the lanes that the exact
// projection must settle.
template <class DI>
HWY_INLINE hn::Vec<DI> Project(DI di, const double* v, double ratio, bool& unsure)
{
    const hn::Repartition<double, DI> dd;
    const hn::Rebind<int32_t, decltype(dd)> dh;
    const auto half = hn::Lanes(dd);
    const auto lowEstimate = hn::Mul(hn::LoadU(dd, v), hn::Set(dd, ratio));
    const auto highEstimate = hn::Mul(hn::LoadU(dd, v + half), hn::Set(dd, ratio));
    const auto low = hn::DemoteTo(dh, lowEstimate);
    const auto high = hn::DemoteTo(dh, highEstimate);
    unsure = unsure || !hn::AllFalse(dd, hn::Or(UnsureLanes(dd, lowEstimate, low),
                                                UnsureLanes(dd, highEstimate, high)));
    return hn::Combine(di, high, low);
}

// The pixels of the points `first` .. `first + lanes - 1`, into `pixX`,
// `pixY` and `pixZ`, with the unsure lanes from the exact projection.
template <class DI>
void SettleUnsure(DI di, const TGatherPass& pass, int32_t first, hn::Vec<DI>& pixX,
                  hn::Vec<DI>& pixY, hn::Vec<DI>& pixZ)
{
    const hn::Repartition<double, DI> dd;
    const hn::Rebind<int32_t, decltype(dd)> dh;
    const auto lanes = hn::Lanes(di);
    HWY_ALIGN int32_t xs[HWY_MAX_BYTES / sizeof(int32_t)];
    HWY_ALIGN int32_t ys[HWY_MAX_BYTES / sizeof(int32_t)];
    HWY_ALIGN int32_t zs[HWY_MAX_BYTES / sizeof(int32_t)];
    hn::Store(pixX, di, xs);
    hn::Store(pixY, di, ys);
    hn::Store(pixZ, di, zs);
    for (std::size_t lane = 0; lane < lanes; ++lane)
    {
        // The lane's own estimates, tested as the vector tested them (the
        // same product, rounded alike), decide whether it is settled.
        const auto i = static_cast<std::size_t>(first) + lane;
        const auto unsure = [&](const double* v, double ratio, int32_t whole)
        {
            const auto estimate = hn::Set(dd, v[i] * ratio);
            return !hn::AllFalse(dd, UnsureLanes(dd, estimate, hn::Set(dh, whole)));
        };
        if (unsure(pass.X, pass.XRatio, xs[lane]) || unsure(pass.Y, pass.YRatio, ys[lane]) ||
            unsure(pass.Z, pass.ZRatio, zs[lane]))
            pass.Exact(pass.ExactContext, static_cast<int32_t>(i), xs[lane], ys[lane], zs[lane]);
    }
    pixX = hn::Load(di, xs);
    pixY = hn::Load(di, ys);
    pixZ = hn::Load(di, zs);
}
#endif

int32_t GatherPixels(const TGatherPass& pass)
{
#if HWY_TARGET == HWY_EMU128 || HWY_TARGET == HWY_SCALAR
    (void)pass;
    return 0;
#else
    const hn::ScalableTag<int32_t> di;
    const hn::RebindToUnsigned<decltype(di)> du;
    const auto lanes = static_cast<int32_t>(hn::Lanes(di));
    const auto width = hn::Set(du, pass.Width);
    const auto height = hn::Set(du, pass.Height);
    const auto flipHeight = hn::Set(du, pass.FlipHeight);
    const auto top = hn::Set(du, pass.FlipHeight - 1);
    const auto levelBits = hn::Set(du, 0xffu);
    // Whether a pixel is written. Compared unsigned, a negative coordinate is
    // one beyond every size, so one test each skips it; a row is tested as
    // the point's y, before the flip, and then as the picture's row.
    const auto inside = [&](auto x, auto y, auto row)
    { return hn::And(hn::Lt(y, flipHeight), hn::And(hn::Lt(x, width), hn::Lt(row, height))); };

    int32_t i = 0;
    for (; i + lanes <= pass.Count; i += lanes)
    {
        bool unsure = false;
        auto nowX = Project(di, pass.X + i, pass.XRatio, unsure);
        auto nowY = Project(di, pass.Y + i, pass.YRatio, unsure);
        auto nowZ = Project(di, pass.Z + i, pass.ZRatio, unsure);
        if (HWY_UNLIKELY(unsure))
            SettleUnsure(di, pass, i, nowX, nowY, nowZ);
        const auto oldX = hn::LoadU(di, pass.PixX + i);
        const auto oldY = hn::LoadU(di, pass.PixY + i);
        const auto oldZ = hn::LoadU(di, pass.PixZ + i);
        const auto left =
            hn::Or(hn::Ne(nowX, oldX), hn::Or(hn::Ne(nowY, oldY), hn::Ne(nowZ, oldZ)));
        hn::StoreU(nowX, di, pass.PixX + i);
        hn::StoreU(nowY, di, pass.PixY + i);
        hn::StoreU(nowZ, di, pass.PixZ + i);

        const auto eraseX = hn::BitCast(du, oldX);
        const auto eraseY = hn::BitCast(du, oldY);
        const auto eraseRow = hn::Sub(top, eraseY);
        const auto eraseEntry = hn::ShiftLeft<8>(hn::Add(hn::Mul(eraseRow, width), eraseX));
        AddToBands(du, pass, pass.Erases, eraseRow, eraseEntry,
                   hn::And(hn::RebindMask(du, left), inside(eraseX, eraseY, eraseRow)));

        const auto drawX = hn::BitCast(du, nowX);
        const auto drawY = hn::BitCast(du, nowY);
        const auto drawRow = hn::Sub(top, drawY);
        const auto drawEntry = hn::Or(hn::ShiftLeft<8>(hn::Add(hn::Mul(drawRow, width), drawX)),
                                      hn::And(hn::BitCast(du, nowZ), levelBits));
        AddToBands(du, pass, pass.Draws, drawRow, drawEntry, inside(drawX, drawY, drawRow));
    }
    return i;
#endif
}

} // namespace HWY_NAMESPACE
} // namespace orlith
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace orlith
{

HWY_EXPORT(GatherPixels);

int32_t GatherPixels(const TGatherPass& pass)
{
    return HWY_DYNAMIC_DISPATCH(GatherPixels)(pass);
}

} // namespace orlith
#endif
