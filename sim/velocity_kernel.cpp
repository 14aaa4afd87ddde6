// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// Compiled once per Highway target (foreach_target re-includes this file).
// The lanes repeat the double-double evaluation of cr_math_fast.cpp for
// arguments below 32 (Cody and Waite's reduction), where its error analysis
// is written; the comments there give the bounds. Every operation is an
// IEEE operation on doubles, contraction into fused multiply-adds is off for
// the whole project, and the exact product uses a fused multiply-add only on
// targets that have one in hardware (Veltkamp and Dekker's product elsewhere,
// as in double_double.h).

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "sim/velocity_kernel.cpp"
#include "sim/velocity_kernel.h"

#include "hwy/foreach_target.h" // IWYU pragma: keep
#include "hwy/highway.h"
#include "sim/cr_math_tables.h"
#include "sim/motion.h"

#include <array>
#include <cstddef>

#ifndef ORLITH_SIM_VELOCITY_KERNEL_ONCE
#define ORLITH_SIM_VELOCITY_KERNEL_ONCE
namespace orlith::crmath
{
namespace
{

// The table of sin(i/128) and cos(i/128) as four columns, for gathers.
struct TSinCosColumns
{
    std::array<double, SinCosTableSize> SinHi;
    std::array<double, SinCosTableSize> SinLo;
    std::array<double, SinCosTableSize> CosHi;
    std::array<double, SinCosTableSize> CosLo;
};

const TSinCosColumns& SinCosColumns()
{
    static const TSinCosColumns columns = []
    {
        TSinCosColumns made{};
        for (std::size_t i = 0; i < SinCosTable.size(); ++i)
        {
            made.SinHi[i] = SinCosTable[i].Sin.Hi;
            made.SinLo[i] = SinCosTable[i].Sin.Lo;
            made.CosHi[i] = SinCosTable[i].Cos.Hi;
            made.CosLo[i] = SinCosTable[i].Cos.Lo;
        }
        return made;
    }();
    return columns;
}

} // namespace
} // namespace orlith::crmath
#endif

HWY_BEFORE_NAMESPACE();
namespace orlith
{
namespace HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

// The double-double building blocks of double_double.h, lane by lane. Vectors
// of some targets cannot be members of a structure, so pairs come back
// through references.
template <class V> void FastTwoSum(V a, V b, V& hi, V& lo)
{
    hi = hn::Add(a, b);
    lo = hn::Sub(b, hn::Sub(hi, a));
}

template <class V> void TwoSum(V a, V b, V& hi, V& lo)
{
    hi = hn::Add(a, b);
    const V bPart = hn::Sub(hi, a);
    const V aPart = hn::Sub(hi, bPart);
    lo = hn::Add(hn::Sub(a, aPart), hn::Sub(b, bPart));
}

template <class D, class V> void TwoProd(D d, V a, V b, V& hi, V& lo)
{
    hi = hn::Mul(a, b);
#if HWY_NATIVE_FMA
    (void)d;
    lo = hn::MulSub(a, b, hi);
#else
    const V splitter = hn::Set(d, crmath::VeltkampSplitter);
    const V ga = hn::Mul(splitter, a);
    const V aHi = hn::Sub(ga, hn::Sub(ga, a));
    const V aLo = hn::Sub(a, aHi);
    const V gb = hn::Mul(splitter, b);
    const V bHi = hn::Sub(gb, hn::Sub(gb, b));
    const V bLo = hn::Sub(b, bHi);
    lo = hn::Add(
        hn::Add(hn::Add(hn::Sub(hn::Mul(aHi, bHi), hi), hn::Mul(aHi, bLo)), hn::Mul(aLo, bHi)),
        hn::Mul(aLo, bLo));
#endif
}

// y = Hi + Lo rounded when no value within `bound` of it rounds elsewhere:
// the lanes where the rounding is decided, and their values in `rounded`.
template <class D, class V> hn::Mask<D> RoundedIfDecided(D d, V hi, V lo, V s, V& rounded)
{
    const V bound = hn::Add(hn::Mul(hn::Set(d, crmath::TailBound), hn::Abs(s)),
                            hn::Mul(hn::Set(d, crmath::ResultBound), hn::Abs(hi)));
    const V down = hn::Add(hi, hn::Sub(lo, bound));
    rounded = hn::Add(hi, hn::Add(lo, bound));
    return hn::Eq(down, rounded);
}

// sin x and cos x, correctly rounded, in the lanes of the returned mask;
// the other lanes hold no meaningful value and need CrSinCos.
template <class D, class V> hn::Mask<D> SinCos(D d, V x, V& sinX, V& cosX)
{
    const hn::RebindToSigned<D> di;
    // Below 2^-27 sin x = x and cos x = 1 (cr_math_fast.cpp); from 32 on the
    // reduction needs more of pi/2. NaN fails both comparisons.
    const V absX = hn::Abs(x);
    const auto inRange = hn::And(hn::Ge(absX, hn::Set(d, crmath::CosIsOne)),
                                 hn::Lt(absX, hn::Set(d, crmath::CodyWaiteLimit)));
    const V ax = hn::IfThenElse(inRange, absX, hn::Set(d, 1.0));

    // Cody and Waite: r = ax - k pi/2 as a double-double.
    const V k =
        hn::Floor(hn::Add(hn::Mul(ax, hn::Set(d, crmath::TwoOverPiRounded)), hn::Set(d, 0.5)));
    V sHi, sLo;
    TwoSum(hn::Sub(ax, hn::Mul(k, hn::Set(d, crmath::CodyWaiteP1))),
           hn::Neg(hn::Mul(k, hn::Set(d, crmath::CodyWaiteP2))), sHi, sLo);
    V rHi, rLo;
    FastTwoSum(sHi, hn::Sub(sLo, hn::Mul(k, hn::Set(d, crmath::CodyWaiteP3))), rHi, rLo);
    const auto negativeR = hn::Lt(rHi, hn::Zero(d));
    rHi = hn::IfThenElse(negativeR, hn::Neg(rHi), rHi);
    rLo = hn::IfThenElse(negativeR, hn::Neg(rLo), rLo);
    // k mod 4, exactly (k is a small whole number).
    const V quadrant =
        hn::Sub(k, hn::Mul(hn::Set(d, 4.0), hn::Floor(hn::Mul(k, hn::Set(d, 0.25)))));

    // |r| = i/128 + h with the nearest table point i/128.
    const V i =
        hn::Floor(hn::Add(hn::Mul(rHi, hn::Set(d, 128.0)), hn::Set(d, crmath::TablePointRounding)));
    V hHi, hLo;
    TwoSum(hn::Sub(rHi, hn::Mul(i, hn::Set(d, crmath::SinCosTableStep))), rLo, hHi, hLo);
    const V h2 = hn::Mul(hHi, hHi);
    V squareHi, squareLo;
    TwoProd(d, hHi, hHi, squareHi, squareLo);
    const V cHi = hn::Mul(hn::Set(d, -0.5), squareHi);
    const V tail = hn::Mul(
        hn::Mul(h2, h2), hn::Add(hn::Set(d, crmath::CosTail4),
                                 hn::Mul(h2, hn::Add(hn::Set(d, crmath::CosTail6),
                                                     hn::Mul(h2, hn::Set(d, crmath::CosTail8))))));
    const V cLo = hn::Add(hn::Sub(hn::Mul(hn::Set(d, -0.5), squareLo), hn::Mul(hHi, hLo)), tail);
    const V s =
        hn::Add(hn::Mul(hn::Mul(hHi, h2),
                        hn::Add(hn::Set(d, crmath::SinTail3),
                                hn::Mul(h2, hn::Add(hn::Set(d, crmath::SinTail5),
                                                    hn::Mul(h2, hn::Set(d, crmath::SinTail7)))))),
                hn::Mul(cHi, hLo));

    const crmath::TSinCosColumns& table = crmath::SinCosColumns();
    const auto index = hn::ConvertTo(di, i);
    const V sinAHi = hn::GatherIndex(d, table.SinHi.data(), index);
    const V sinALo = hn::GatherIndex(d, table.SinLo.data(), index);
    const V cosAHi = hn::GatherIndex(d, table.CosHi.data(), index);
    const V cosALo = hn::GatherIndex(d, table.CosLo.data(), index);

    // sin a + cos a h + sin a (cos h - 1) + cos a (sin h - h).
    V sinRHi, sinRLo;
    {
        V linearHi, linearLo, curveHi, curveLo, firstHi, firstLo, secondHi, secondLo;
        TwoProd(d, cosAHi, hHi, linearHi, linearLo);
        TwoProd(d, sinAHi, cHi, curveHi, curveLo);
        FastTwoSum(sinAHi, linearHi, firstHi, firstLo);
        FastTwoSum(firstHi, curveHi, secondHi, secondLo);
        const V low = hn::Add(
            hn::Add(hn::Add(hn::Add(hn::Add(firstLo, secondLo), sinALo),
                            hn::Add(hn::Add(linearLo, hn::Mul(cosAHi, hLo)), hn::Mul(cosALo, hHi))),
                    hn::Add(hn::Add(curveLo, hn::Mul(sinAHi, cLo)), hn::Mul(sinALo, cHi))),
            hn::Mul(cosAHi, s));
        FastTwoSum(secondHi, low, sinRHi, sinRLo);
    }
    // cos a - sin a h + cos a (cos h - 1) - sin a (sin h - h).
    V cosRHi, cosRLo;
    {
        V linearHi, linearLo, curveHi, curveLo, firstHi, firstLo, secondHi, secondLo;
        TwoProd(d, sinAHi, hHi, linearHi, linearLo);
        TwoProd(d, cosAHi, cHi, curveHi, curveLo);
        FastTwoSum(cosAHi, hn::Neg(linearHi), firstHi, firstLo);
        FastTwoSum(firstHi, curveHi, secondHi, secondLo);
        const V low = hn::Sub(
            hn::Add(hn::Sub(hn::Add(hn::Add(firstLo, secondLo), cosALo),
                            hn::Add(hn::Add(linearLo, hn::Mul(sinAHi, hLo)), hn::Mul(sinALo, hHi))),
                    hn::Add(hn::Add(curveLo, hn::Mul(cosAHi, cLo)), hn::Mul(cosALo, cHi))),
            hn::Mul(sinAHi, s));
        FastTwoSum(secondHi, low, cosRHi, cosRLo);
    }

    // x = (4n + q) pi/2 +- R: sin x is sin R, cos R, -sin R, -cos R and cos x
    // is cos R, -sin R, -cos R, sin R for q = 0 ... 3.
    const auto odd = hn::Or(hn::Eq(quadrant, hn::Set(d, 1.0)), hn::Eq(quadrant, hn::Set(d, 3.0)));
    const auto upperHalf = hn::Ge(quadrant, hn::Set(d, 2.0));
    const auto middle =
        hn::Or(hn::Eq(quadrant, hn::Set(d, 1.0)), hn::Eq(quadrant, hn::Set(d, 2.0)));
    const auto negativeX = hn::Lt(x, hn::Zero(d));
    const auto negateSin = hn::Xor(upperHalf, hn::Xor(negativeX, hn::AndNot(odd, negativeR)));
    const auto negateCos = hn::Xor(middle, hn::And(odd, negativeR));

    V sinHi = hn::IfThenElse(odd, cosRHi, sinRHi);
    V sinLo = hn::IfThenElse(odd, cosRLo, sinRLo);
    V cosHi = hn::IfThenElse(odd, sinRHi, cosRHi);
    V cosLo = hn::IfThenElse(odd, sinRLo, cosRLo);
    sinHi = hn::IfThenElse(negateSin, hn::Neg(sinHi), sinHi);
    sinLo = hn::IfThenElse(negateSin, hn::Neg(sinLo), sinLo);
    cosHi = hn::IfThenElse(negateCos, hn::Neg(cosHi), cosHi);
    cosLo = hn::IfThenElse(negateCos, hn::Neg(cosLo), cosLo);

    const auto sinDecided = RoundedIfDecided(d, sinHi, sinLo, s, sinX);
    const auto cosDecided = RoundedIfDecided(d, cosHi, cosLo, s, cosX);
    return hn::And(inRange, hn::And(sinDecided, cosDecided));
}

// The velocities of the points of one vector, and the lanes left to
// CrSinCos.
template <class D, class V> hn::Mask<D> Velocities(D d, V heading, double step, V& vx, V& vy)
{
    V sinX, cosX;
    const auto decided = SinCos(d, heading, sinX, cosX);
    vx = hn::Mul(hn::Set(d, step), sinX);
    vy = hn::Mul(hn::Set(d, step), cosX);
    return hn::Not(decided);
}

bool LaneIsSet(const uint8_t* bits, int32_t lane)
{
    return ((bits[lane / 8] >> (lane % 8)) & 1) != 0;
}

void SetOnePoint(const double* heading, int32_t p, double step, double* vx, double* vy)
{
    const TVelocity velocity = VelocityFromHeading(heading[p], step);
    vx[p] = velocity.VX;
    vy[p] = velocity.VY;
}

void VelocitiesFromHeadings(const double* heading, const int32_t* indices, int32_t count,
                            double step, double* vx, double* vy)
{
    const hn::ScalableTag<double> d;
    const hn::RebindToSigned<decltype(d)> di;
    const hn::Rebind<int32_t, decltype(d)> d32;
    using V = hn::Vec<decltype(d)>;
    const auto lanes = static_cast<int32_t>(hn::Lanes(d));
    constexpr std::size_t MaxLanes = HWY_MAX_BYTES / sizeof(double);
    HWY_ALIGN double vxLanes[MaxLanes];
    HWY_ALIGN double vyLanes[MaxLanes];
    uint8_t leftBits[(MaxLanes + 7) / 8];

    int32_t k = 0;
    for (; k + lanes <= count; k += lanes)
    {
        V x, y;
        if (indices == nullptr)
        {
            const auto left = Velocities(d, hn::LoadU(d, heading + k), step, x, y);
            hn::StoreU(x, d, vx + k);
            hn::StoreU(y, d, vy + k);
            if (HWY_UNLIKELY(!hn::AllFalse(d, left)))
            {
                hn::StoreMaskBits(d, left, leftBits);
                for (int32_t j = 0; j < lanes; ++j)
                    if (LaneIsSet(leftBits, j))
                        SetOnePoint(heading, k + j, step, vx, vy);
            }
            continue;
        }
        const auto index = hn::PromoteTo(di, hn::LoadU(d32, indices + k));
        const auto left = Velocities(d, hn::GatherIndex(d, heading, index), step, x, y);
        hn::Store(x, d, vxLanes);
        hn::Store(y, d, vyLanes);
        const bool anyLeft = !hn::AllFalse(d, left);
        if (anyLeft)
            hn::StoreMaskBits(d, left, leftBits);
        for (int32_t j = 0; j < lanes; ++j)
        {
            const int32_t p = indices[k + j];
            if (anyLeft && LaneIsSet(leftBits, j))
            {
                SetOnePoint(heading, p, step, vx, vy);
                continue;
            }
            vx[p] = vxLanes[j];
            vy[p] = vyLanes[j];
        }
    }
    for (; k < count; ++k)
        SetOnePoint(heading, indices == nullptr ? k : indices[k], step, vx, vy);
}

} // namespace HWY_NAMESPACE
} // namespace orlith
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace orlith
{

HWY_EXPORT(VelocitiesFromHeadings);

void VelocitiesFromHeadings(const double* heading, const int32_t* indices, int32_t count,
                            double step, double* vx, double* vy)
{
    HWY_DYNAMIC_DISPATCH(VelocitiesFromHeadings)(heading, indices, count, step, vx, vy);
}

} // namespace orlith
#endif
