#include "tests/support/scenes.h"

#include "sim/bodies.h"

#include <string>

namespace orlith
{

std::unique_ptr<SimulationState> StartUp(uint8_t kind, uint64_t seed)
{
    auto state = std::make_unique<SimulationState>();
    SetWorldConstants(*state);
    state->Random.Seed(seed, TRandom::ProgramStream);
    ChooseParticle(*state, kind);
    return state;
}

PlainParameterFields SceneTexts(int32_t free, int32_t flux, const std::string& diameter,
                                const std::string& step)
{
    PlainParameterFields fields;
    fields.SetText(TParameterField::Free, std::to_string(free));
    fields.SetText(TParameterField::Flux, std::to_string(flux));
    fields.SetText(TParameterField::Diameter, diameter);
    fields.SetText(TParameterField::Step, step);
    return fields;
}

std::unique_ptr<SimulationState> ProgramScene(uint8_t kind, uint64_t seed, int32_t free,
                                              int32_t flux, const std::string& diameter,
                                              const std::string& step)
{
    auto state = StartUp(kind, seed);
    PlainParameterFields fields = SceneTexts(free, flux, diameter, step);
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
