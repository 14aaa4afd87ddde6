// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "tests/support/scenes.h"

#include "sim/bodies.h"
#include "sim/start_up.h"

#include <string>
#include <utility>

namespace orlith
{

PlainParameterFields SceneTexts(int32_t free, int32_t flux, std::string diameter, std::string step)
{
    PlainParameterFields fields;
    SetParameterTexts(
        fields, {std::to_string(free), std::to_string(flux), std::move(diameter), std::move(step)});
    return fields;
}

std::unique_ptr<SimulationState> ProgramScene(uint8_t kind, uint64_t seed, int32_t free,
                                              int32_t flux, std::string diameter, std::string step)
{
    auto state = NewStartedState(seed, kind);
    PlainParameterFields fields = SceneTexts(free, flux, std::move(diameter), std::move(step));
    SetUpScene(*state, fields);
    return state;
}

std::unique_ptr<SimulationState> BodiesOnly(uint8_t kind)
{
    auto state = std::make_unique<SimulationState>();
    state->Random.Seed(1, TRandom::ProgramStream);
    SetWorldConstants(*state);
    state->Diameter = 0.01;
    state->Step = 0.002;
    state->ParticleKind = kind;
    LayOutBodies(*state, kind);
    return state;
}

TGranule PointAt(double x, double y, double heading, int32_t contact)
{
    TGranule point{};
    point.X = x;
    point.Y = y;
    point.Heading = heading;
    point.Contact = contact;
    return point;
}

} // namespace orlith
