#include "tests/support/drawn_scene.h"

#include "sim/scene.h"
#include "tests/support/scenes.h"

namespace orlith
{

DrawnScene::DrawnScene(uint8_t kind, uint64_t seed, int32_t free, int32_t flux, TColor fieldBefore,
                       const std::string& diameter, const std::string& step)
    : State(StartUp(kind, seed)), Pictures(MakePictures()),
      Field(State->FieldWidth, State->FieldHeight, fieldBefore),
      Renderer(*State, Field, Pictures.part1, Pictures.part2)
{
    Field.Draw(0, 0, Pictures.Image2);
    PlainParameterFields texts = SceneTexts(free, flux, diameter, step);
    SceneHooks hooks;
    hooks.Sprites = [this]
    {
        Renderer.PrepareSprites();
        Renderer.DrawBodySprites();
    };
    SetUpScene(*State, texts, hooks);
    Renderer.RedrawField();
}

} // namespace orlith
