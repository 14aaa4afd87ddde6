// Compiled once per Highway target (foreach_target re-includes this file).
// Only additions, multiplications and comparisons run here, with contraction
// into fused multiply-adds switched off for the whole project, so every lane
// computes what the scalar code computes.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "sim/move_kernel.cpp"
#include "hwy/foreach_target.h" // IWYU pragma: keep

#include "hwy/highway.h"
#include "sim/move_kernel.h"

HWY_BEFORE_NAMESPACE();
namespace orlith
{
namespace HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

template <class D, class V>
hn::Mask<D> MaybeInLens(D d, V x, V y, const TLensFilter& lens)
{
    const V dxA = hn::Sub(x, hn::Set(d, lens.AX));
    const V dyA = hn::Sub(y, hn::Set(d, lens.AY));
    const V dxB = hn::Sub(x, hn::Set(d, lens.BX));
    const V dyB = hn::Sub(y, hn::Set(d, lens.BY));
    const V reach2 = hn::Set(d, lens.Reach2);
    const auto faceA = hn::And(hn::Lt(hn::Add(hn::Mul(dxA, dxA), hn::Mul(dyA, dyA)), reach2),
                               hn::Gt(x, hn::Set(d, lens.ALimit)));
    const auto faceB = hn::And(hn::Lt(hn::Add(hn::Mul(dxB, dxB), hn::Mul(dyB, dyB)), reach2),
                               hn::Lt(x, hn::Set(d, lens.BLimit)));
    return hn::Or(faceA, faceB);
}

template <class D, class V>
hn::Mask<D> MaybeInCave(D d, V x, V y, const TCaveFilter& cave)
{
    const auto band =
        hn::And(hn::Gt(y, hn::Set(d, cave.BandLow)), hn::Lt(y, hn::Set(d, cave.BandHigh)));
    const V inner2 = hn::Set(d, cave.Inner2);
    const V dxL = hn::Sub(x, hn::Set(d, cave.LX));
    const V dyL = hn::Sub(y, hn::Set(d, cave.LY));
    const V dxR = hn::Sub(x, hn::Set(d, cave.RX));
    const V dyR = hn::Sub(y, hn::Set(d, cave.RY));
    const auto left =
        hn::And(hn::Gt(hn::Add(hn::Mul(dxL, dxL), hn::Mul(dyL, dyL)), inner2),
                hn::And(hn::Gt(x, hn::Set(d, cave.LX)), hn::Lt(x, hn::Set(d, cave.LXLimit))));
    const auto right =
        hn::And(hn::Gt(hn::Add(hn::Mul(dxR, dxR), hn::Mul(dyR, dyR)), inner2),
                hn::And(hn::Gt(x, hn::Set(d, cave.RXLimit)), hn::Lt(x, hn::Set(d, cave.RX))));
    return hn::And(band, hn::Or(left, right));
}

int32_t MoveAndPickCandidates(const TMovePass& pass)
{
    const hn::ScalableTag<double> d;
    const hn::Rebind<int32_t, decltype(d)> di;
    using V = hn::Vec<decltype(d)>;
    const auto lanes = static_cast<int32_t>(hn::Lanes(d));

    const V wallLow = hn::Set(d, pass.WallLow);
    const V wallHigh = hn::Set(d, pass.WallHigh);
    const V zero = hn::Zero(d);
    const TZoneFilter& zones = pass.Zones;

    int32_t picked = 0;
    int32_t i = 0;
    for (; i + lanes <= pass.Count; i += lanes)
    {
        const V x = hn::Add(hn::LoadU(d, pass.X + i), hn::LoadU(d, pass.VX + i));
        const V y = hn::Add(hn::LoadU(d, pass.Y + i), hn::LoadU(d, pass.VY + i));
        hn::StoreU(x, d, pass.X + i);
        hn::StoreU(y, d, pass.Y + i);

        auto pick = hn::Lt(zero, zero); // no lane
        if (pass.Walls)
            pick = hn::Or(hn::Or(hn::Lt(x, wallLow), hn::Gt(x, wallHigh)),
                          hn::Or(hn::Lt(y, wallLow), hn::Gt(y, wallHigh)));
        if (pass.Collides)
        {
            const V contact = hn::PromoteTo(d, hn::LoadU(di, pass.Contact + i));
            pick = hn::Or(pick, hn::Ne(contact, zero));
            for (int32_t lens = 0; lens < zones.LensCount; ++lens)
                pick = hn::Or(pick, MaybeInLens(d, x, y, zones.Lenses[lens]));
            if (zones.HasCave)
                pick = hn::Or(pick, MaybeInCave(d, x, y, zones.Cave));
        }
        if (hn::AllFalse(d, pick))
            continue;
        uint8_t bits[8] = {};
        hn::StoreMaskBits(d, pick, bits);
        for (int32_t lane = 0; lane < lanes; ++lane)
            if (bits[lane / 8] & (1u << (lane % 8)))
                pass.Candidates[picked++] = i + lane;
    }
    // The last points, fewer than a vector: moved one by one and handed to
    // the scalar rules whole.
    for (; i < pass.Count; ++i)
    {
        pass.X[i] = pass.X[i] + pass.VX[i];
        pass.Y[i] = pass.Y[i] + pass.VY[i];
        if (pass.Walls || pass.Collides)
            pass.Candidates[picked++] = i;
    }
    return picked;
}

} // namespace HWY_NAMESPACE
} // namespace orlith
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace orlith
{

HWY_EXPORT(MoveAndPickCandidates);

int32_t MoveAndPickCandidates(const TMovePass& pass)
{
    return HWY_DYNAMIC_DISPATCH(MoveAndPickCandidates)(pass);
}

} // namespace orlith
#endif
