// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The arithmetic that a run's results follow, as its outputs record it, so
// that runs of different arithmetic are never taken for one another:
//
//   1  the C library's sine, cosine and arctangent, and the x87's extended
//      precision as long double; results could differ between machines.
//   2  the correctly rounded CrSin, CrCos and CrAtan (cr_math.h) and the
//      80-bit extended type of extended.h; the same bits on every machine
//      with IEEE doubles.
//
// A change that moves any result on purpose raises it.

#include <cstdint>

namespace orlith
{

inline constexpr uint32_t ArithmeticVersion = 2;

} // namespace orlith
