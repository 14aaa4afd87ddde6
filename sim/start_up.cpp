// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "sim/start_up.h"

#include "sim/random.h"

namespace orlith
{

void StartUp(SimulationState& state, uint64_t seed, uint8_t kind)
{
    SetWorldConstants(state);
    state.Random.Seed(seed, TRandom::ProgramStream);
    ChooseParticle(state, kind);
    state.ParticleKind = KindPositron;
}

std::unique_ptr<SimulationState> NewStartedState(uint64_t seed, uint8_t kind)
{
    auto state = std::make_unique<SimulationState>();
    StartUp(*state, seed, kind);
    return state;
}

} // namespace orlith
