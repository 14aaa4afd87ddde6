// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The fast path of the correctly rounded functions (cr_math.h): a
// double-double evaluation with a proven error bound, rounded only when the
// bound cannot change the rounding. No value means the slow path
// (cr_math_slow.h) must decide; special arguments (zeros, tiny, huge,
// infinite, NaN) always get their value here.

#include <optional>

namespace orlith::crmath
{

std::optional<double> FastSin(double x);
std::optional<double> FastCos(double x);
std::optional<double> FastAtan(double x);

struct TFastSinCos
{
    std::optional<double> Sin;
    std::optional<double> Cos;
};
TFastSinCos FastSinCos(double x);

} // namespace orlith::crmath
