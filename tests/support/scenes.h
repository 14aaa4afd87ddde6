// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Scenes for tests and benchmarks, built the way the programs build them, and
// worlds with the bodies only, into which a test places its own points.

#include "sim/scene.h"
#include "sim/state.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orlith
{

// The four texts the scene setup reads: Free `free`, Flux `flux`, Diameter
// and Step (by default the programs' own), with a point as decimal separator.
PlainParameterFields SceneTexts(int32_t free, int32_t flux,
                                std::string diameter = DefaultParameterTexts().Diameter,
                                std::string step = DefaultParameterTexts().Step);

// A state started as the programs start (NewStartedState(seed, kind)), with
// its scene set up from SceneTexts(free, flux, diameter, step).
std::unique_ptr<SimulationState>
ProgramScene(uint8_t kind, uint64_t seed, int32_t free, int32_t flux,
             std::string diameter = DefaultParameterTexts().Diameter,
             std::string step = DefaultParameterTexts().Step);

// The world constants, Diameter 0.01, Step 0.002, the random source seeded
// with 1 on the program stream and the bodies of `kind` laid out; no points.
std::unique_ptr<SimulationState> BodiesOnly(uint8_t kind);

// A point at (x, y) moving along `heading`, with the contact given; every
// other field zero.
TGranule PointAt(double x, double y, double heading, int32_t contact = ContactFree);

} // namespace orlith
