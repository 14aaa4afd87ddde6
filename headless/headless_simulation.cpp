// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "headless/headless_simulation.h"

#include "render/pictures/pictures.h"
#include "sim/start_up.h"
#include "sim/text.h"

namespace orlith
{

// Sets up a run from parameters or from a saved state, and redraws its picture only when drawing
// is on. The renderer is built on the state, the picture and both sprites, so these members must
// be declared before it. The parameter texts are filled in before the scene setup that works from
// them.
THeadlessSimulation::THeadlessSimulation(const TRunParameters& parameters, uint64_t seed,
                                         TFieldDrawing drawing)
    : StateRecord(NewStartedState(seed, parameters.ParticleKind)),
      FieldPicture(StateRecord->FieldWidth, StateRecord->FieldHeight, ColorBlack),
      LensSprite(MakeLensSprite()), CaveSprite(MakeCaveSprite()),
      FieldRenderer(*StateRecord, FieldPicture, LensSprite, CaveSprite), RandomSeed(seed),
      Drawing(drawing)
{
    SetParameterTexts(FieldTexts, parameters);
    SetUpScene(*StateRecord, FieldTexts, {.Yield = {}, .Sprites = FieldRenderer.SpriteHook()});
    RedrawField();
}

// By the time the cycle count is read, saved.State has been moved from, so it comes from
// StateRecord, which must stay declared earlier.
THeadlessSimulation::THeadlessSimulation(TSavedRun&& saved, TFieldDrawing drawing)
    : StateRecord(std::move(saved.State)), FieldPicture(std::move(saved.Field)),
      LensSprite(MakeLensSprite()), CaveSprite(MakeCaveSprite()),
      FieldRenderer(*StateRecord, FieldPicture, LensSprite, CaveSprite), RandomSeed(saved.Seed),
      Drawing(drawing), CyclesBeforeRun(saved.Cycles), CycleCountBeforeRun(StateRecord->CycleCount)
{
    SetParameterTexts(FieldTexts, saved.Texts);
    SetCountTexts(FieldTexts, *StateRecord);
    // No scene setup runs on this path, so the sprites are prepared directly.
    FieldRenderer.PrepareSprites();
}

void THeadlessSimulation::RedrawField()
{
    if (DrawsField())
        FieldRenderer.RedrawField();
}

void THeadlessSimulation::RedrawField(TWorkTeam& team)
{
    if (DrawsField())
        FieldRenderer.RedrawField(team);
}

TParameterTexts THeadlessSimulation::SceneTexts() const
{
    return ParameterTextsOf(FieldTexts);
}

} // namespace orlith
