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

// The state as a program holds it once started, before its first scene: the
// world constants, the random source seeded with `seed` on the program
// stream, and `kind` (KindPositron .. KindProton) chosen.
std::unique_ptr<SimulationState> StartUp(uint8_t kind, uint64_t seed);

// The four texts the scene setup reads: Free `free`, Flux `flux`, Diameter
// and Step (by default 0.01 and 0.002), with a point as decimal separator.
PlainParameterFields SceneTexts(int32_t free, int32_t flux, const std::string& diameter = "0.01",
                                const std::string& step = "0.002");

// StartUp(kind, seed) with its scene set up from SceneTexts(free, flux,
// diameter, step).
std::unique_ptr<SimulationState> ProgramScene(uint8_t kind, uint64_t seed, int32_t free,
                                              int32_t flux, const std::string& diameter = "0.01",
                                              const std::string& step = "0.002");

// The world constants, Diameter 0.01, Step 0.002, the random source seeded
// with 1 on the program stream and the bodies of `kind` laid out; no points.
std::unique_ptr<SimulationState> BodiesOnly(uint8_t kind);

// A point at (x, y) moving along `heading`, with the contact given; every
// other field zero.
TGranule PointAt(double x, double y, double heading, int32_t contact = ContactFree);

} // namespace orlith
