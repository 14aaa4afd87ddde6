// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// How a program starts its simulation, before the first scene is set up. The
// window, the headless tool, the Python module, the benchmarks and the tests
// all start this way, so that one seed gives one run everywhere.

#include "sim/state.h"

#include <cstdint>
#include <memory>

namespace orlith
{

// Sets the world constants, seeds the random source with `seed` on the
// program stream and chooses `kind` (KindPositron .. KindProton): its flag is
// the only one set, and the scene setup takes the kind from the flags.
// ParticleKind is positron until then. The pools and counters are untouched.
void StartUp(SimulationState& state, uint64_t seed, uint8_t kind);

// A new state (about 9 MB, on the heap) started as above.
std::unique_ptr<SimulationState> NewStartedState(uint64_t seed, uint8_t kind);

} // namespace orlith
