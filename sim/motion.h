// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Shared operations on points: the random grid coordinate and the velocity
// from heading. The scene setup and the cycle engine both use them.

#include "sim/extended.h"
#include "sim/state.h"

#include <cmath>

namespace orlith
{

// A random coordinate on the grid of PositionSteps intervals from Diameter to
// 10 - Diameter, both ends included. One random draw. Evaluated in extended
// precision in the order r * (10 - 2 * Diameter) / PositionSteps + Diameter,
// which decides the last bit of the stored double.
inline double RandomCoordinate(SimulationState& state)
{
    const int32_t r = state.Random.Random(state.PositionSteps + 1);
    const Extended span = Extended(10) - Extended(2) * state.Diameter;
    return static_cast<double>(r * span / state.PositionSteps + state.Diameter);
}

// The displacement per cycle of a point moving along `heading`.
struct TVelocity
{
    double VX;
    double VY;
};

// VX = Step * sin(Heading), VY = Step * cos(Heading), in doubles.
inline TVelocity VelocityFromHeading(double heading, double step)
{
    return {step * std::sin(heading), step * std::cos(heading)};
}

// The velocity from heading stored in the record; VZ is left alone (it is
// always 0).
inline void SetVelocityFromHeading(TGranule& point, double step)
{
    const TVelocity velocity = VelocityFromHeading(point.Heading, step);
    point.VX = velocity.VX;
    point.VY = velocity.VY;
}

} // namespace orlith
