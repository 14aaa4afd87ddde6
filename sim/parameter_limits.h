// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The limits of the four parameters, the one place that states them. The
// scene setup corrects a value outside them (scene.h); the state file's check,
// the headless tool's help and the notes that explain a correction read them
// here.
//
// - Free: 1000 to PoolCapacity - Flux; below, the minimum; above, the
//   maximum. 20000 when the text is no whole number.
// - Flux: a multiple of 100 from 0 to 1000; below 0, 0; otherwise rounded
//   down to a multiple of 100, and above 1000, 1000. 500 when no whole number.
// - Diameter: 0.005 to 0.05; anything else (no number included), 0.01.
// - Step: Diameter / 20 to Diameter / 2, in double arithmetic; anything else,
//   Diameter / 10.
// The texts the programs start with are those of DefaultParameterTexts
// (scene.h): the defaults, but a Step of a fifth of the Diameter.

#include "sim/state.h"

#include <cstdint>

namespace orlith
{

inline constexpr int32_t DefaultFree = 20000;
inline constexpr int32_t MinimumFree = 1000;

inline constexpr int32_t DefaultFlux = 500;
inline constexpr int32_t MaximumFlux = 1000;
inline constexpr int32_t FluxMultiple = 100;

inline constexpr double DefaultDiameter = 0.01;
inline constexpr double MinimumDiameter = 0.005;
inline constexpr double MaximumDiameter = 0.05;

// The Step as parts of the Diameter: where the programs start, its default,
// its minimum and its maximum.
inline constexpr double StepStartingPart = 5;
inline constexpr double StepDefaultPart = 10;
inline constexpr double StepMinimumPart = 20;
inline constexpr double StepMaximumPart = 2;

constexpr int32_t MaximumFree(int32_t flux)
{
    return PoolCapacity - flux;
}

constexpr double DefaultStep(double diameter)
{
    return diameter / StepDefaultPart;
}

constexpr double MinimumStep(double diameter)
{
    return diameter / StepMinimumPart;
}

constexpr double MaximumStep(double diameter)
{
    return diameter / StepMaximumPart;
}

// Whether a value lies within its limits. Written so that a NaN fails.
constexpr bool DiameterWithinLimits(double diameter)
{
    return diameter >= MinimumDiameter && diameter <= MaximumDiameter;
}

constexpr bool StepWithinLimits(double step, double diameter)
{
    return step >= MinimumStep(diameter) && step <= MaximumStep(diameter);
}

constexpr bool FluxWithinLimits(int32_t flux)
{
    return flux >= 0 && flux <= MaximumFlux && flux % FluxMultiple == 0;
}

constexpr bool FreeWithinLimits(int32_t free, int32_t flux)
{
    return free >= MinimumFree && free <= MaximumFree(flux);
}

} // namespace orlith
