// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// CycleCount counts the cycles since the scene setup in 32 bits: after
// 2147483647 it wraps to 0 (see FinishCycle). Whatever reports a run's cycles
// counts on from it in 64 bits.

#include <cstdint>
#include <limits>

namespace orlith
{

// CycleCount is the count of cycles modulo this.
inline constexpr int64_t CycleCountWrap = int64_t{std::numeric_limits<int32_t>::max()} + 1;

// The cycles from the CycleCount `earlier` to the CycleCount `later`, fewer
// than CycleCountWrap apart.
constexpr int64_t CyclesBetween(int32_t earlier, int32_t later)
{
    return (int64_t{later} - earlier + CycleCountWrap) % CycleCountWrap;
}

} // namespace orlith
