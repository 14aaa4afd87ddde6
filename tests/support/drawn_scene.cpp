// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "tests/support/drawn_scene.h"

#include "sim/scene.h"
#include "sim/start_up.h"
#include "tests/support/scenes.h"

#include <utility>

namespace orlith
{

// The order matters: the field takes its size from State, and the renderer refers to the three
// members before it. Image2 is drawn before the setup, or it would cover the stamped bodies, and
// the redraw comes last, once the points exist.
DrawnScene::DrawnScene(uint8_t kind, uint64_t seed, int32_t free, int32_t flux, TColor fieldBefore,
                       std::string diameter, std::string step)
    : State(NewStartedState(seed, kind)), Pictures(MakePictures()),
      Field(State->FieldWidth, State->FieldHeight, fieldBefore),
      Renderer(*State, Field, Pictures.part1, Pictures.part2)
{
    Field.Draw(0, 0, Pictures.Image2);
    PlainParameterFields texts = SceneTexts(free, flux, std::move(diameter), std::move(step));
    SetUpScene(*State, texts, {.Yield = {}, .Sprites = Renderer.SpriteHook()});
    Renderer.RedrawField();
}

} // namespace orlith
