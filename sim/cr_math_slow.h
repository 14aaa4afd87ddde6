// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The slow path of the correctly rounded functions (cr_math.h): the same
// functions in 320-bit arithmetic, for the rare arguments whose fast result
// lies too near the midpoint of two doubles for its error bound to decide.
//
// The argument reduction keeps 384 bits of the fraction of x 2/pi and every
// later operation rounds to 320 bits, so the value rounded at the end is
// within 2^-300 of the exact one, relatively. The hardest double arguments
// known for sine, cosine and arctangent need about 120 bits to be rounded
// correctly, far fewer than that.

namespace orlith::crmath
{

// For finite x with |x| >= 2^-27.
double SlowSin(double x);
double SlowCos(double x);

// For 2^-27 <= |x| < 2^53.
double SlowAtan(double x);

} // namespace orlith::crmath
