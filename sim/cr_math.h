// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Correctly rounded ("Cr") sine, cosine and arctangent: each returns the
// exact value rounded to the nearest double, ties to even, for every double
// argument. The results depend on nothing but the argument: not on the C
// library, the processor's features or the compiler, so one seed gives the
// same bits on every machine with IEEE doubles.
//
// sin(+-0) = +-0, cos(+-0) = 1, atan(+-0) = +-0; sin and cos of +-inf and
// every function of a NaN give the quiet NaN with positive sign and zero
// payload (the same bits everywhere); atan(+-inf) = +-pi/2 rounded.
//
// A double-double evaluation with a proven error bound answers almost every
// argument (cr_math_fast.h); the few it cannot round safely go to a 320-bit
// evaluation (cr_math_slow.h).

namespace orlith
{

double CrSin(double x);
double CrCos(double x);
double CrAtan(double x);

struct TSinCos
{
    double Sin;
    double Cos;
};

// Both from one argument reduction: what a heading needs.
TSinCos CrSinCos(double x);

} // namespace orlith
