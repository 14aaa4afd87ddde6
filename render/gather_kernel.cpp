// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// Compiled once per Highway target (foreach_target re-includes this file).

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "render/gather_kernel.cpp"
#include "render/gather_kernel.h"

#include "hwy/foreach_target.h" // IWYU pragma: keep
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace orlith
{
namespace HWY_NAMESPACE
{
// Integer lanes only, which Highway has on every target, the web's included.
namespace hn = hwy::HWY_NAMESPACE;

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

int32_t GatherPixels(const TGatherPass& pass)
{
#if HWY_TARGET == HWY_EMU128 || HWY_TARGET == HWY_SCALAR
    // Where the lanes are emulated (the web build), packing each band's lanes
    // costs more than gathering the points one by one: the caller does them
    // all (half the web engine's speed otherwise).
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
        const auto nowX = hn::LoadU(di, pass.NowX + i);
        const auto nowY = hn::LoadU(di, pass.NowY + i);
        const auto nowZ = hn::LoadU(di, pass.NowZ + i);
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
