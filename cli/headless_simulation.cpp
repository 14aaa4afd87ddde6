#include "cli/headless_simulation.h"

#include "sim/text.h"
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
      FieldRenderer(*StateRecord, FieldPicture, LensSprite, CaveSprite), RandomSeed(seed)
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

THeadlessSimulation::THeadlessSimulation(TSavedRun&& saved)
    : StateRecord(std::move(saved.State)), FieldPicture(std::move(saved.Field)),
      LensSprite(MakeLensSprite()), CaveSprite(MakeCaveSprite()),
      FieldRenderer(*StateRecord, FieldPicture, LensSprite, CaveSprite), RandomSeed(saved.Seed)
{
    FieldTexts.SetText(TParameterField::Free, saved.Texts.Free);
    FieldTexts.SetText(TParameterField::Flux, saved.Texts.Flux);
    FieldTexts.SetText(TParameterField::Diameter, saved.Texts.Diameter);
    FieldTexts.SetText(TParameterField::Step, saved.Texts.Step);
    FieldTexts.SetText(TParameterField::Total, IntToText(StateRecord->TotalCount));
    FieldTexts.SetText(TParameterField::Cycles, IntToText(StateRecord->CycleCount));
    FieldTexts.SetText(TParameterField::Collisions, IntToText(StateRecord->CollisionCount));
    FieldRenderer.PrepareSprites();
}

TParameterTexts THeadlessSimulation::SceneTexts() const
{
    return {FieldTexts.Text(TParameterField::Free), FieldTexts.Text(TParameterField::Flux),
            FieldTexts.Text(TParameterField::Diameter), FieldTexts.Text(TParameterField::Step)};
}

} // namespace orlith
