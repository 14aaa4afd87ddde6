// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Angle functions of the collision rules, in the heading convention of the
// points: radians clockwise from +Y, 0 up, pi/2 right, pi down, 3pi/2 left.
//
// Everything is plain double and evaluated in the order written; the cycle
// runs in double so that its results do not depend on the machine's extended
// precision.

#include <cmath>
#include <numbers>

namespace orlith
{

inline constexpr double Pi = std::numbers::pi;
inline constexpr double TwoPi = 2 * Pi;

// Heading of the direction from the centre (cx, cy) to the point (px, py), in
// [0, 2pi). The quadrant is chosen by two comparisons, ties going to the
// greater-or-equal side. The only zero divisors (dy = 0 in the upper-right and
// upper-left quadrants, which includes P = C) give the fixed values pi/2 and
// 3pi/2 instead of a division.
inline double Bearing(double px, double py, double cx, double cy)
{
    const double dx = px - cx;
    const double dy = py - cy;
    if (px >= cx)
    {
        if (py >= cy)
            return dy == 0 ? Pi / 2 : std::atan(dx / dy);
        return Pi - std::atan(dx / (cy - py));
    }
    if (py < cy)
        return Pi + std::atan(dx / dy);
    return dy == 0 ? 3 * Pi / 2 : TwoPi - std::atan((cx - px) / dy);
}

// `a` brought into [0, 2pi] by at most one turn; 0 and 2pi come back as they
// are. The rules only pass values within one turn of that range.
inline double WrapAngle(double a)
{
    if (a > TwoPi)
        return a - TwoPi;
    if (a < 0)
        return a + TwoPi;
    return a;
}

// a - b brought into [-pi, pi] by at most one turn. `piSquared` is the state's
// PiSquared, the threshold every angle test of the rules compares against.
inline double AngleDiff(double a, double b, double piSquared)
{
    const double d = a - b;
    if (d * d < piSquared)
        return d;
    if (a < b)
        return d + TwoPi;
    return d - TwoPi;
}

} // namespace orlith
