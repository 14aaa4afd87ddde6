// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// A scene drawn as the programs draw it, for tests and benchmarks of the field
// picture.

#include "render/field_renderer.h"
#include "render/pictures/pictures.h"
#include "render/raster.h"
#include "sim/scene.h"
#include "sim/state.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orlith
{

// ProgramScene(kind, seed, free, flux), built with its pictures: the field
// starts filled with `fieldBefore` and is made black by drawing Image2 over
// it, the scene setup's hook prepares the sprites and stamps the bodies, and
// one redraw shows the points. The renderer draws into Field with the
// sprites part1 and part2 of Pictures.
struct DrawnScene
{
    DrawnScene(uint8_t kind, uint64_t seed, int32_t free, int32_t flux,
               TColor fieldBefore = ColorBlack,
               std::string diameter = DefaultParameterTexts().Diameter,
               std::string step = DefaultParameterTexts().Step);

    // The renderer keeps references to the members.
    DrawnScene(const DrawnScene&) = delete;
    DrawnScene& operator=(const DrawnScene&) = delete;

    std::unique_ptr<SimulationState> State;
    TPictures Pictures;
    TRaster Field;
    TFieldRenderer Renderer;
};

} // namespace orlith
