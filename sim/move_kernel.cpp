// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// Compiled once per Highway target (foreach_target re-includes this file).
// Only additions, multiplications and comparisons run here, with contraction
// into fused multiply-adds switched off for the whole project, so every lane
// computes what the scalar code computes.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "sim/move_kernel.cpp"
#include "sim/move_kernel.h"

#include "hwy/foreach_target.h" // IWYU pragma: keep
#include "hwy/highway.h"
#include "sim/kernel_lanes.h"

#include <cmath>

HWY_BEFORE_NAMESPACE();
namespace orlith
{
namespace HWY_NAMESPACE
{

// The distance of each point from (cx, cy).
template <class D> hn::Vec<D> Distance(D d, hn::Vec<D> x, hn::Vec<D> y, double cx, double cy)
{
    const hn::Vec<D> dx = hn::Sub(x, hn::Set(d, cx));
    const hn::Vec<D> dy = hn::Sub(y, hn::Set(d, cy));
    return hn::Sqrt(hn::Add(hn::Mul(dx, dx), hn::Mul(dy, dy)));
}

// A lens filter's constants, kept as scalars and set into vectors where they
// are used: SVE's vectors have no size known at compile time and cannot be
// members of a class. A copy of the pass's filter, so that the stores to X and
// Y cannot alias it, and the compiler sets the vectors once, before the loop.
struct TLensConstants
{
    explicit TLensConstants(const TLensFilter& lens)
        : Lens(lens), Middle(lens.ALimit / 2 + lens.BLimit / 2), Reach(std::sqrt(lens.Reach2))
    {
    }

    // The two faces lie on either side of the centre line, so each point is
    // measured from the one circle whose face zone it can be in.
    template <class D> hn::Mask<D> MaybeIn(D d, hn::Vec<D> x, hn::Vec<D> y) const
    {
        const auto right = hn::Gt(x, hn::Set(d, Middle));
        const hn::Vec<D> dy =
            hn::Sub(y, hn::IfThenElse(right, hn::Set(d, Lens.AY), hn::Set(d, Lens.BY)));
        return Within(d, x, right, hn::Mul(dy, dy));
    }

    // The same where both centres lie at the height whose squared distance
    // from the points is `dySquared` (TZoneFilter::OneHeight).
    template <class D> hn::Mask<D> MaybeInAtHeight(D d, hn::Vec<D> x, hn::Vec<D> dySquared) const
    {
        return Within(d, x, hn::Gt(x, hn::Set(d, Middle)), dySquared);
    }

    template <class D>
    hn::Mask<D> Within(D d, hn::Vec<D> x, hn::Mask<D> right, hn::Vec<D> dySquared) const
    {
        const hn::Vec<D> dx =
            hn::Sub(x, hn::IfThenElse(right, hn::Set(d, Lens.AX), hn::Set(d, Lens.BX)));
        const auto near = hn::Lt(hn::Add(hn::Mul(dx, dx), dySquared), hn::Set(d, Lens.Reach2));
        return hn::And(
            near, hn::Or(hn::Gt(x, hn::Set(d, Lens.ALimit)), hn::Lt(x, hn::Set(d, Lens.BLimit))));
    }

    // At most the distance from each point to the nearest place that MaybeIn
    // picks. Face A picks only right of Middle, within its circle, beyond the
    // gap between the limits; face B the same left of Middle: each condition
    // a point fails puts it at least that far from the face, so the largest
    // of those distances is a bound.
    template <class D> hn::Vec<D> Clearance(D d, hn::Vec<D> x, hn::Vec<D> y) const
    {
        const hn::Vec<D> middle = hn::Set(d, Middle);
        const hn::Vec<D> reach = hn::Set(d, Reach);
        const hn::Vec<D> gap =
            hn::Min(hn::Sub(hn::Set(d, Lens.ALimit), x), hn::Sub(x, hn::Set(d, Lens.BLimit)));
        const hn::Vec<D> faceA = hn::Max(
            hn::Max(hn::Sub(Distance(d, x, y, Lens.AX, Lens.AY), reach), hn::Sub(middle, x)), gap);
        const hn::Vec<D> faceB = hn::Max(
            hn::Max(hn::Sub(Distance(d, x, y, Lens.BX, Lens.BY), reach), hn::Sub(x, middle)), gap);
        return hn::Min(faceA, faceB);
    }

    TLensFilter Lens;
    double Middle;
    double Reach;
};

// The biconcave filter's constants, as the lens filter's above.
struct TCaveConstants
{
    explicit TCaveConstants(const TCaveFilter& cave)
        : Cave(cave), Middle(cave.LXLimit / 2 + cave.RXLimit / 2), Inner(std::sqrt(cave.Inner2))
    {
    }

    // The left face zone lies left of the centre line and the right one right
    // of it, so each point is measured from one circle: the left centre up to
    // the middle between the two limits, the right one beyond. Within the
    // margin of the limits both distances differ far less than the margin of
    // Inner2, so the choice there cannot lose a point.
    template <class D> hn::Mask<D> MaybeIn(D d, hn::Vec<D> x, hn::Vec<D> y) const
    {
        const auto right = hn::Gt(x, hn::Set(d, Middle));
        const hn::Vec<D> dy =
            hn::Sub(y, hn::IfThenElse(right, hn::Set(d, Cave.RY), hn::Set(d, Cave.LY)));
        return Within(d, x, y, right, hn::Mul(dy, dy));
    }

    // The same where both centres lie at the height whose squared distance
    // from the points is `dySquared` (TZoneFilter::OneHeight).
    template <class D>
    hn::Mask<D> MaybeInAtHeight(D d, hn::Vec<D> x, hn::Vec<D> y, hn::Vec<D> dySquared) const
    {
        return Within(d, x, y, hn::Gt(x, hn::Set(d, Middle)), dySquared);
    }

    template <class D>
    hn::Mask<D> Within(D d, hn::Vec<D> x, hn::Vec<D> y, hn::Mask<D> right,
                       hn::Vec<D> dySquared) const
    {
        const auto band =
            hn::And(hn::Gt(y, hn::Set(d, Cave.BandLow)), hn::Lt(y, hn::Set(d, Cave.BandHigh)));
        const auto inside = hn::And(hn::Gt(x, hn::Set(d, Cave.LX)), hn::Lt(x, hn::Set(d, Cave.RX)));
        const hn::Vec<D> dx =
            hn::Sub(x, hn::IfThenElse(right, hn::Set(d, Cave.RX), hn::Set(d, Cave.LX)));
        const auto outside = hn::Gt(hn::Add(hn::Mul(dx, dx), dySquared), hn::Set(d, Cave.Inner2));
        const auto halves =
            hn::Or(hn::Lt(x, hn::Set(d, Cave.LXLimit)), hn::Gt(x, hn::Set(d, Cave.RXLimit)));
        return hn::And(hn::And(band, inside), hn::And(outside, halves));
    }

    // At most the distance from each point to the nearest place that MaybeIn
    // picks, as for the lens: the left face only left of Middle, the right
    // one right of it, each within the band and the body's width, outside its
    // circle and beyond the gap between the limits.
    template <class D> hn::Vec<D> Clearance(D d, hn::Vec<D> x, hn::Vec<D> y) const
    {
        const hn::Vec<D> middle = hn::Set(d, Middle);
        const hn::Vec<D> inner = hn::Set(d, Inner);
        const hn::Vec<D> band =
            hn::Max(hn::Sub(hn::Set(d, Cave.BandLow), y), hn::Sub(y, hn::Set(d, Cave.BandHigh)));
        const hn::Vec<D> gap =
            hn::Min(hn::Sub(x, hn::Set(d, Cave.LXLimit)), hn::Sub(hn::Set(d, Cave.RXLimit), x));
        const hn::Vec<D> common = hn::Max(band, gap);
        const hn::Vec<D> left =
            hn::Max(hn::Max(hn::Sub(hn::Set(d, Cave.LX), x), hn::Sub(x, middle)),
                    hn::Sub(inner, Distance(d, x, y, Cave.LX, Cave.LY)));
        const hn::Vec<D> right =
            hn::Max(hn::Max(hn::Sub(x, hn::Set(d, Cave.RX)), hn::Sub(middle, x)),
                    hn::Sub(inner, Distance(d, x, y, Cave.RX, Cave.RY)));
        return hn::Max(common, hn::Min(left, right));
    }

    TCaveFilter Cave;
    double Middle;
    double Inner;
};
// The pass with its shape fixed at compile time: walls or not, and the bodies
// of the particle (Lenses lens filters, a cave filter or not, their centres at
// one height or not). Collides is false for a pool that does not collide this
// cycle.
template <bool Walls, bool Collides, int Lenses, bool Cave, bool OneHeight>
int32_t MovePass(const TMovePass& pass)
{
    const hn::ScalableTag<double> d;
    const hn::Rebind<int32_t, decltype(d)> di;
    using V = hn::Vec<decltype(d)>;
    const auto lanes = static_cast<int32_t>(hn::Lanes(d));

    // Everything the loop reads besides the arrays, in locals: the stores to
    // X and Y could otherwise alias the pass and force reloads.
    double* const xs = pass.X;
    double* const ys = pass.Y;
    const double* const vxs = pass.VX;
    const double* const vys = pass.VY;
    const int32_t* const contacts = pass.Contact;
    int32_t* const candidates = pass.Candidates;
    const int32_t count = pass.Count;
    const V wallLow = hn::Set(d, pass.WallLow);
    const V wallHigh = hn::Set(d, pass.WallHigh);
    const V zero = hn::Zero(d);
    const TLensConstants lens1(pass.Zones.Lenses[0]);
    const TLensConstants lens2(pass.Zones.Lenses[1]);
    const TCaveConstants cave(pass.Zones.Cave);
    const V height = hn::Set(d, pass.Zones.Height);

    int32_t* const quiet = pass.Quiet;
    const double moveReach = pass.MoveReach;
    const V far = hn::Set(d, QuietCoordinateLimit);

    int32_t picked = 0;
    int32_t i = 0;
    for (; i + lanes <= count; i += lanes)
    {
        const V x = hn::Add(hn::LoadU(d, xs + i), hn::LoadU(d, vxs + i));
        const V y = hn::Add(hn::LoadU(d, ys + i), hn::LoadU(d, vys + i));
        hn::StoreU(x, d, xs + i);
        hn::StoreU(y, d, ys + i);
        if constexpr (Walls || Collides)
            if (quiet != nullptr && quiet[i] > 0)
            {
                --quiet[i];
                continue;
            }

        auto pick = hn::Lt(zero, zero); // no lane
        if constexpr (Walls)
            pick = hn::Or(hn::Or(hn::Lt(x, wallLow), hn::Gt(x, wallHigh)),
                          hn::Or(hn::Lt(y, wallLow), hn::Gt(y, wallHigh)));
        if constexpr (Collides)
        {
            const V contact = hn::PromoteTo(d, hn::LoadU(di, contacts + i));
            pick = hn::Or(pick, hn::Ne(contact, zero));
            if constexpr (OneHeight)
            {
                const V dy = hn::Sub(y, height);
                const V dySquared = hn::Mul(dy, dy);
                if constexpr (Lenses >= 1)
                    pick = hn::Or(pick, lens1.MaybeInAtHeight(d, x, dySquared));
                if constexpr (Lenses >= 2)
                    pick = hn::Or(pick, lens2.MaybeInAtHeight(d, x, dySquared));
                if constexpr (Cave)
                    pick = hn::Or(pick, cave.MaybeInAtHeight(d, x, y, dySquared));
            }
            else
            {
                if constexpr (Lenses >= 1)
                    pick = hn::Or(pick, lens1.MaybeIn(d, x, y));
                if constexpr (Lenses >= 2)
                    pick = hn::Or(pick, lens2.MaybeIn(d, x, y));
                if constexpr (Cave)
                    pick = hn::Or(pick, cave.MaybeIn(d, x, y));
            }
        }
        if (hn::AllFalse(d, pick))
        {
            if (quiet != nullptr && (Walls || Collides))
            {
                // How far the nearest point is from every place where the
                // filter would pick it. A vector with a picked point is
                // tested again next pass: the rules may move or turn it.
                V clearance = far;
                if constexpr (Walls)
                    clearance = hn::Min(hn::Min(hn::Sub(x, wallLow), hn::Sub(wallHigh, x)),
                                        hn::Min(hn::Sub(y, wallLow), hn::Sub(wallHigh, y)));
                if constexpr (Collides)
                {
                    if constexpr (Lenses >= 1)
                        clearance = hn::Min(clearance, lens1.Clearance(d, x, y));
                    if constexpr (Lenses >= 2)
                        clearance = hn::Min(clearance, lens2.Clearance(d, x, y));
                    if constexpr (Cave)
                        clearance = hn::Min(clearance, cave.Clearance(d, x, y));
                }
                // Far out, the additions round by more than MoveReach allows
                // for; such points (and points not a number) are tested
                // every pass.
                const auto near = hn::And(hn::Lt(hn::Abs(x), far), hn::Lt(hn::Abs(y), far));
                clearance = hn::IfThenElse(near, clearance, zero);
                quiet[i] = QuietPasses(hn::GetLane(hn::MinOfLanes(d, clearance)), moveReach);
            }
            continue;
        }
        uint8_t bits[8] = {};
        hn::StoreMaskBits(d, pick, bits);
        for (int32_t lane = 0; lane < lanes; ++lane)
            if (bits[lane / 8] & (1u << (lane % 8)))
                candidates[picked++] = i + lane;
    }
    // The last points, fewer than a vector: moved one by one and handed to
    // the scalar rules whole.
    for (; i < count; ++i)
    {
        xs[i] = xs[i] + vxs[i];
        ys[i] = ys[i] + vys[i];
        if (Walls || Collides)
            candidates[picked++] = i;
    }
    return picked;
}

template <bool Walls, bool OneHeight> int32_t MovePassOfBodies(const TMovePass& pass)
{
    const TZoneFilter& zones = pass.Zones;
    if (zones.HasCave)
    {
        switch (zones.LensCount)
        {
        case 0:
            return MovePass<Walls, true, 0, true, OneHeight>(pass);
        case 1:
            return MovePass<Walls, true, 1, true, OneHeight>(pass);
        default:
            return MovePass<Walls, true, 2, true, OneHeight>(pass);
        }
    }
    switch (zones.LensCount)
    {
    case 0:
        return MovePass<Walls, true, 0, false, OneHeight>(pass);
    case 1:
        return MovePass<Walls, true, 1, false, OneHeight>(pass);
    default:
        return MovePass<Walls, true, 2, false, OneHeight>(pass);
    }
}

template <bool Walls> int32_t MovePassWithBodies(const TMovePass& pass)
{
    if (!pass.Collides)
        return MovePass<Walls, false, 0, false, false>(pass);
    return pass.Zones.OneHeight ? MovePassOfBodies<Walls, true>(pass)
                                : MovePassOfBodies<Walls, false>(pass);
}

int32_t MoveAndPickCandidates(const TMovePass& pass)
{
    return pass.Walls ? MovePassWithBodies<true>(pass) : MovePassWithBodies<false>(pass);
}

const char* MoveKernelTargetName()
{
#ifdef ORLITH_WASM_DOUBLE_LANES
    return "WASM (double lanes)";
#else
    return hwy::TargetName(HWY_TARGET);
#endif
}

} // namespace HWY_NAMESPACE
} // namespace orlith
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace orlith
{

HWY_EXPORT(MoveAndPickCandidates);
HWY_EXPORT(MoveKernelTargetName);

int32_t MoveAndPickCandidates(const TMovePass& pass)
{
    return HWY_DYNAMIC_DISPATCH(MoveAndPickCandidates)(pass);
}

std::string_view MoveKernelTarget()
{
    // Dispatched as the kernel is, so the answer is the target it runs on.
    return HWY_DYNAMIC_DISPATCH(MoveKernelTargetName)();
}

} // namespace orlith
#endif
