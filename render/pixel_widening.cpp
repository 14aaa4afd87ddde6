// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// In the web build, Highway compiles only its emulated 128-bit target
// (cmake/WebHeaders.cmake), whose byte shuffles are loops: the pixels are
// widened there with WebAssembly's own byte swizzle, four at a time.
// Elsewhere with Highway's interleaved loads and stores, compiled once per
// target (foreach_target re-includes this file). Either way the last pixels,
// fewer than a vector, go through a padded copy, so that no load or store
// reaches past the pictures.

#if defined(__wasm_simd128__)

#include "render/pixel_widening.h"

#include <algorithm>
#include <array>
#include <wasm_simd128.h>

namespace orlith
{
namespace
{

// The first 12 of the 16 bytes at `rgb`, four pixels, to 16 bytes at `wide`,
// their bytes picked by `spread`.
void WidenFour(const uint8_t* rgb, uint8_t* wide, v128_t spread)
{
    const v128_t opaque = wasm_i32x4_splat(static_cast<int32_t>(0xff000000u));
    wasm_v128_store(wide, wasm_v128_or(wasm_i8x16_swizzle(wasm_v128_load(rgb), spread), opaque));
}

} // namespace

void WidenPixels(const uint8_t* rgb, std::size_t pixels, uint8_t* wide, TWideOrder order)
{
    const v128_t spread =
        order == TWideOrder::Rgba
            ? wasm_i8x16_make(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1)
            : wasm_i8x16_make(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    // Each step loads 16 bytes for 12, so it needs 6 pixels ahead.
    std::size_t i = 0;
    for (; i + 6 <= pixels; i += 4)
        WidenFour(rgb + i * 3, wide + i * 4, spread);
    std::array<uint8_t, 28> lastRgb{};
    std::array<uint8_t, 32> lastWide{};
    const std::size_t rest = pixels - i;
    std::copy_n(rgb + i * 3, rest * 3, lastRgb.data());
    for (std::size_t k = 0; k < rest; k += 4)
        WidenFour(lastRgb.data() + k * 3, lastWide.data() + k * 4, spread);
    std::copy_n(lastWide.data(), rest * 4, wide + i * 4);
}

} // namespace orlith

#else

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "render/pixel_widening.cpp"
#include "hwy/foreach_target.h" // IWYU pragma: keep
#include "hwy/highway.h"
#include "render/pixel_widening.h"

#include <algorithm>

HWY_BEFORE_NAMESPACE();
namespace orlith
{
namespace HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

template <TWideOrder Order, class D>
void WidenVector(D d, const uint8_t* HWY_RESTRICT rgb, uint8_t* HWY_RESTRICT wide)
{
    hn::Vec<D> red, green, blue;
    hn::LoadInterleaved3(d, rgb, red, green, blue);
    const auto opaque = hn::Set(d, uint8_t{255});
    if constexpr (Order == TWideOrder::Rgba)
        hn::StoreInterleaved4(red, green, blue, opaque, d, wide);
    else
        hn::StoreInterleaved4(blue, green, red, opaque, d, wide);
}

template <TWideOrder Order>
void Widen(const uint8_t* HWY_RESTRICT rgb, std::size_t pixels, uint8_t* HWY_RESTRICT wide)
{
    const hn::ScalableTag<uint8_t> d;
    const std::size_t lanes = hn::Lanes(d);
    std::size_t i = 0;
    for (; i + lanes <= pixels; i += lanes)
        WidenVector<Order>(d, rgb + i * 3, wide + i * 4);
    if (i == pixels)
        return;
    constexpr std::size_t MaxLanes = HWY_MAX_BYTES;
    HWY_ALIGN uint8_t lastRgb[MaxLanes * 3] = {};
    HWY_ALIGN uint8_t lastWide[MaxLanes * 4] = {};
    const std::size_t rest = pixels - i;
    std::copy_n(rgb + i * 3, rest * 3, lastRgb);
    WidenVector<Order>(d, lastRgb, lastWide);
    std::copy_n(lastWide, rest * 4, wide + i * 4);
}

void WidenPixels(const uint8_t* rgb, std::size_t pixels, uint8_t* wide, TWideOrder order)
{
    if (order == TWideOrder::Rgba)
        Widen<TWideOrder::Rgba>(rgb, pixels, wide);
    else
        Widen<TWideOrder::Bgra>(rgb, pixels, wide);
}

} // namespace HWY_NAMESPACE
} // namespace orlith
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace orlith
{

HWY_EXPORT(WidenPixels);

void WidenPixels(const uint8_t* rgb, std::size_t pixels, uint8_t* wide, TWideOrder order)
{
    HWY_DYNAMIC_DISPATCH(WidenPixels)(rgb, pixels, wide, order);
}

} // namespace orlith
#endif

#endif
