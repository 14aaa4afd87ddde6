#pragma once

// The simulation of one run with everything the window would hold for it: the
// state, the field picture, the two sprites and the renderer that draws them,
// and the parameter texts as the scene setup normalised them.

#include "cli/run_parameters.h"
#include "sim/scene.h"
#include "sim/state.h"
#include "ui/field_renderer.h"
#include "ui/raster.h"

#include <cstdint>
#include <memory>

namespace orlith
{

class THeadlessSimulation
{
  public:
    // Starts up as the window does: world constants, the random source seeded
    // with `seed`, the particle chosen, the scene built from the texts with
    // the sprites stamped onto a black field, and the first redraw.
    THeadlessSimulation(const TRunParameters& parameters, uint64_t seed);

    THeadlessSimulation(const THeadlessSimulation&) = delete;
    THeadlessSimulation& operator=(const THeadlessSimulation&) = delete;

    SimulationState& State() { return *StateRecord; }
    const SimulationState& State() const { return *StateRecord; }
    TFieldRenderer& Renderer() { return FieldRenderer; }
    const TRaster& Field() const { return FieldPicture; }
    // The field texts after the scene setup: the values used.
    const PlainParameterFields& Texts() const { return FieldTexts; }

  private:
    // About 9 MB with its two pools: on the heap, zero-filled.
    std::unique_ptr<SimulationState> StateRecord;
    TRaster FieldPicture;
    TRaster LensSprite;
    TRaster CaveSprite;
    TFieldRenderer FieldRenderer;
    PlainParameterFields FieldTexts{'.'};
};

} // namespace orlith
