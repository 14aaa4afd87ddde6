// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "sim/state.h"

#include <numbers>

namespace orlith
{

void SetWorldConstants(SimulationState& state)
{
    state.PiSquared = std::numbers::pi * std::numbers::pi;

    state.FieldWidth = 1000;
    state.FieldHeight = 1000;
    state.FieldDepth = 200;
    state.WorldDepth = 10.0;
    state.WorldWidth = 10.0;
    state.WorldHeight = 10.0;
    state.CenterZ = state.WorldDepth / 2;
    state.CenterX = state.WorldWidth / 2;
    state.CenterY = state.WorldHeight / 2;

    state.PositionSteps = 10000;
    state.AngleSteps = 10000;
}

void ChooseParticle(SimulationState& state, uint8_t kind)
{
    state.PositronChosen = kind == KindPositron;
    state.ElectronChosen = kind == KindElectron;
    state.MesonChosen = kind == KindMeson;
    state.ProtonChosen = kind == KindProton;
}

} // namespace orlith
