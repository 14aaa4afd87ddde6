#include "cli/headless_simulation.h"

#include "ui/pictures/pictures.h"

namespace orlith
{
namespace
{

std::unique_ptr<SimulationState> StartUpState(uint64_t seed, uint8_t particleKind)
{
    auto state = std::make_unique<SimulationState>();
    SetWorldConstants(*state);
    state->Random.Seed(seed, TRandom::ProgramStream);
    ChooseParticle(*state, particleKind);
    state->ParticleKind = KindPositron;
    return state;
}

} // namespace

THeadlessSimulation::THeadlessSimulation(const TRunParameters& parameters, uint64_t seed)
    : StateRecord(StartUpState(seed, parameters.ParticleKind)),
      FieldPicture(StateRecord->FieldWidth, StateRecord->FieldHeight, ColorBlack),
      LensSprite(MakeLensSprite()), CaveSprite(MakeCaveSprite()),
      FieldRenderer(*StateRecord, FieldPicture, LensSprite, CaveSprite)
{
    FieldTexts.SetText(TParameterField::Free, parameters.Free);
    FieldTexts.SetText(TParameterField::Flux, parameters.Flux);
    FieldTexts.SetText(TParameterField::Diameter, parameters.Diameter);
    FieldTexts.SetText(TParameterField::Step, parameters.Step);

    SceneHooks hooks;
    hooks.Sprites = [this]
    {
        FieldRenderer.PrepareSprites();
        FieldRenderer.DrawBodySprites();
    };
    SetUpScene(*StateRecord, FieldTexts, hooks);
    FieldRenderer.RedrawField();
}

} // namespace orlith
