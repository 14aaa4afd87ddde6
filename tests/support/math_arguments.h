// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Arguments for the tests and benchmarks of the correctly rounded functions
// (sim/cr_math.h): those the engine passes, and any double at all.

#include <bit>
#include <cstdint>
#include <numbers>
#include <random>

namespace orlith::test
{

// A uniform value in [0, 1) on the grid of 2^-53.
inline double UniformUnit(std::mt19937_64& random)
{
    return static_cast<double>(random() >> 11) * 0x1p-53;
}

// A heading as the engine draws it: uniform in [0, 2pi).
inline double EngineHeading(std::mt19937_64& random)
{
    return UniformUnit(random) * (2 * std::numbers::pi);
}

// A bearing's arctangent argument: the ratio dx/dy of the coordinate
// differences of two points in the 10 x 10 world (mostly 1e-3 to 1e3 in size,
// any value possible).
inline double EngineRatio(std::mt19937_64& random)
{
    const double x1 = 10 * UniformUnit(random);
    const double x2 = 10 * UniformUnit(random);
    const double y1 = 10 * UniformUnit(random);
    const double y2 = 10 * UniformUnit(random);
    return (x1 - x2) / (y1 - y2);
}

// A double of either sign with a random significand and an exponent uniform
// from -30 to 63: the moderate arguments that whole bit patterns seldom hit.
inline double ModerateDouble(std::mt19937_64& random)
{
    const uint64_t bits = random();
    const uint64_t exponent = 1023 - 30 + ((bits >> 52) & 0x3ff) % 94;
    return std::bit_cast<double>((bits & 0x800fffffffffffffu) | (exponent << 52));
}

// Any double, every bit pattern equally likely: zeros, subnormals, huge
// values, infinities and NaNs included.
inline double AnyDouble(std::mt19937_64& random)
{
    return std::bit_cast<double>(random());
}

} // namespace orlith::test
