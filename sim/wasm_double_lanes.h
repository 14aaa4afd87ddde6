// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The operations of Highway that the move, projection and density kernels
// use, on two lanes of double in WebAssembly's 128-bit SIMD, for the web
// build. Highway 1.0.3 (Debian's) has no double lanes in its WASM target,
// and its EMU128 target writes each operation as a loop over an array, which
// the compiler turns into vector code only in part: the kernel then ran at
// about half the speed it runs at here. The names, arguments and meanings
// are Highway's, so that the kernel is written once; each operation is the
// one IEEE operation per lane that Highway's is (no contraction into fused
// multiply-adds: these are explicit instructions), so the results are the
// same bits.
//
// Only for code compiled with -msimd128; a kernel chooses these in place of
// Highway's where that holds and Highway's target is EMU128
// (ORLITH_WASM_DOUBLE_LANES below).

#include "hwy/highway.h"

#if defined(__wasm_simd128__) && HWY_TARGET == HWY_EMU128
#define ORLITH_WASM_DOUBLE_LANES 1

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <wasm_simd128.h>

namespace orlith::wasm_double_lanes
{

// A descriptor of two lanes of T, as Highway's Simd<T, 2, 0>.
template <class T> struct TLanes
{
};
template <class T> using ScalableTag = TLanes<T>;
template <class T, class D> using Rebind = TLanes<T>;

// Two doubles; two int32 in the low half; a mask of two doubles' lanes.
struct TDoubles
{
    v128_t Raw;
};
struct TInts
{
    v128_t Raw;
};
struct TMask
{
    v128_t Raw;
};

template <class D> struct TVecOf;
template <> struct TVecOf<TLanes<double>>
{
    using Type = TDoubles;
};
template <> struct TVecOf<TLanes<int32_t>>
{
    using Type = TInts;
};
template <class D> using Vec = typename TVecOf<std::remove_cv_t<D>>::Type;
template <class D> using Mask = TMask;

constexpr std::size_t Lanes(TLanes<double>)
{
    return 2;
}

inline TDoubles Set(TLanes<double>, double value)
{
    return {wasm_f64x2_splat(value)};
}
inline TDoubles Zero(TLanes<double>)
{
    return {wasm_f64x2_splat(0.0)};
}
inline TDoubles LoadU(TLanes<double>, const double* from)
{
    return {wasm_v128_load(from)};
}
inline TInts LoadU(TLanes<int32_t>, const int32_t* from)
{
    return {wasm_v128_load64_zero(from)};
}
inline void StoreU(TDoubles v, TLanes<double>, double* to)
{
    wasm_v128_store(to, v.Raw);
}
inline void StoreU(TInts v, TLanes<int32_t>, int32_t* to)
{
    wasm_v128_store64_lane(to, v.Raw, 0);
}
// WebAssembly has no store that passes the caches by.
inline void Stream(TInts v, TLanes<int32_t> d, int32_t* to)
{
    StoreU(v, d, to);
}
inline TDoubles PromoteTo(TLanes<double>, TInts v)
{
    return {wasm_f64x2_convert_low_i32x4(v.Raw)};
}
// Towards zero, as Highway's; a lane out of range or not a number gives a
// value that its callers do not use. The lanes are truncated, then moved
// into the low bits of a double: a whole number below 2^51 in size added to
// 1.5 * 2^52 gives an exact sum whose low 32 bits are that number's, in two's
// complement. (WebAssembly's own conversion, i32x4.trunc_sat_f64x2_s_zero,
// comes out of this compiler as a lane-by-lane loop with range checks, which
// cost the kernels several times their vector work.)
inline TInts DemoteTo(TLanes<int32_t>, TDoubles v)
{
    const v128_t shifted =
        wasm_f64x2_add(wasm_f64x2_trunc(v.Raw), wasm_f64x2_splat(6755399441055744.0));
    return {wasm_i32x4_shuffle(shifted, shifted, 0, 2, 0, 2)};
}

inline TDoubles Add(TDoubles a, TDoubles b)
{
    return {wasm_f64x2_add(a.Raw, b.Raw)};
}
inline TDoubles Sub(TDoubles a, TDoubles b)
{
    return {wasm_f64x2_sub(a.Raw, b.Raw)};
}
inline TDoubles Mul(TDoubles a, TDoubles b)
{
    return {wasm_f64x2_mul(a.Raw, b.Raw)};
}
inline TDoubles Abs(TDoubles v)
{
    return {wasm_f64x2_abs(v.Raw)};
}
// A lane that is not a number gives not a number; the projection's only use
// (the guard of its truncation) then finds its lane unsure either way.
inline TDoubles Max(TDoubles a, TDoubles b)
{
    return {wasm_f64x2_max(a.Raw, b.Raw)};
}

// As Max; the move kernel's only use (its quiet counts) sets every lane that
// could be not a number afterwards.
inline TDoubles Min(TDoubles a, TDoubles b)
{
    return {wasm_f64x2_min(a.Raw, b.Raw)};
}
inline TDoubles Floor(TDoubles v)
{
    return {wasm_f64x2_floor(v.Raw)};
}
inline TDoubles Sqrt(TDoubles v)
{
    return {wasm_f64x2_sqrt(v.Raw)};
}
// The smaller lane in both lanes, as Highway's.
inline TDoubles MinOfLanes(TLanes<double>, TDoubles v)
{
    return Min(v, {wasm_i64x2_shuffle(v.Raw, v.Raw, 1, 0)});
}
inline double GetLane(TDoubles v)
{
    return wasm_f64x2_extract_lane(v.Raw, 0);
}

// Ne holds for a lane that is not a number, as Highway's does.
inline TMask Lt(TDoubles a, TDoubles b)
{
    return {wasm_f64x2_lt(a.Raw, b.Raw)};
}
inline TMask Gt(TDoubles a, TDoubles b)
{
    return {wasm_f64x2_gt(a.Raw, b.Raw)};
}
inline TMask Ge(TDoubles a, TDoubles b)
{
    return {wasm_f64x2_ge(a.Raw, b.Raw)};
}
inline TMask Ne(TDoubles a, TDoubles b)
{
    return {wasm_f64x2_ne(a.Raw, b.Raw)};
}
inline TMask And(TMask a, TMask b)
{
    return {wasm_v128_and(a.Raw, b.Raw)};
}
inline TMask Or(TMask a, TMask b)
{
    return {wasm_v128_or(a.Raw, b.Raw)};
}
inline TMask Not(TMask mask)
{
    return {wasm_v128_not(mask.Raw)};
}
inline TDoubles IfThenElse(TMask mask, TDoubles yes, TDoubles no)
{
    return {wasm_v128_bitselect(yes.Raw, no.Raw, mask.Raw)};
}

inline bool AllFalse(TLanes<double>, TMask mask)
{
    return !wasm_v128_any_true(mask.Raw);
}
// Lane i's bit in bits[0], as Highway's; the bytes written.
inline std::size_t StoreMaskBits(TLanes<double>, TMask mask, uint8_t* bits)
{
    bits[0] = static_cast<uint8_t>(wasm_i64x2_bitmask(mask.Raw));
    return 1;
}

} // namespace orlith::wasm_double_lanes

#endif
