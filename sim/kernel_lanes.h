// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The lanes the vector kernels compute in, as the namespace alias `hn` inside
// orlith::HWY_NAMESPACE: Highway's for the target being compiled, or, in the
// web build, WebAssembly's double lanes (sim/wasm_double_lanes.h), which
// Highway's WASM target lacks. Included by each kernel after
// hwy/foreach_target.h, which includes the kernel once per target: hence
// Highway's toggle guard below in place of #pragma once.

#if defined(ORLITH_SIM_KERNEL_LANES_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef ORLITH_SIM_KERNEL_LANES_H_
#undef ORLITH_SIM_KERNEL_LANES_H_
#else
#define ORLITH_SIM_KERNEL_LANES_H_
#endif

#include "hwy/highway.h"
#include "sim/wasm_double_lanes.h"

HWY_BEFORE_NAMESPACE();
namespace orlith
{
namespace HWY_NAMESPACE
{
#ifdef ORLITH_WASM_DOUBLE_LANES
namespace hn = orlith::wasm_double_lanes;
#else
namespace hn = hwy::HWY_NAMESPACE;
#endif
} // namespace HWY_NAMESPACE
} // namespace orlith
HWY_AFTER_NAMESPACE();

#endif
