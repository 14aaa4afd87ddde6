// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The simulation of one run with everything the window would hold for it: the
// state, the field picture, the two sprites and the renderer that draws them,
// and the parameter texts as the scene setup normalised them.
//
// The field picture, and the pixel fields of the points that only its redraw
// writes, are results only where the picture is shown or saved. The redraw
// changes nothing else (no position, heading, contact, count or random draw),
// and it takes about half of a headless run's time, so a run whose outputs
// show no picture leaves it out.

#include "headless/run_parameters.h"
#include "render/field_renderer.h"
#include "render/raster.h"
#include "saved/state_layout.h"
#include "sim/cycle_count.h"
#include "sim/scene.h"
#include "sim/state.h"

#include <cstdint>
#include <memory>

namespace orlith
{

// Whether a simulation keeps its field picture in step with its points.
enum class TFieldDrawing
{
    Drawn,   // redrawn as the window redraws it: needed by a picture or a saved state
    Skipped, // never redrawn after the scene setup; the picture is not a result
};

class THeadlessSimulation
{
  public:
    // Starts up as the window does: world constants, the random source seeded
    // with `seed`, the particle chosen, the scene built from the texts with
    // the sprites stamped onto a black field, and the first redraw (when the
    // field is drawn).
    THeadlessSimulation(const TRunParameters& parameters, uint64_t seed,
                        TFieldDrawing drawing = TFieldDrawing::Drawn);
    // Continues a saved run: its state, field picture and texts as they were
    // saved, the sprites prepared. Nothing is redrawn, so the picture goes on
    // from its saved erase history.
    explicit THeadlessSimulation(TSavedRun&& saved, TFieldDrawing drawing = TFieldDrawing::Drawn);

    THeadlessSimulation(const THeadlessSimulation&) = delete;
    THeadlessSimulation& operator=(const THeadlessSimulation&) = delete;

    SimulationState& State() { return *StateRecord; }
    const SimulationState& State() const { return *StateRecord; }
    bool DrawsField() const { return Drawing == TFieldDrawing::Drawn; }
    // Brings the field picture up to date with the points, as the window's
    // redraw does; nothing when the field is not drawn. The second form
    // shares the drawing among `team`'s threads, with the same picture.
    void RedrawField();
    void RedrawField(TWorkTeam& team);
    // The field picture: the window's picture of the run only when DrawsField().
    const TRaster& Field() const { return FieldPicture; }
    // The field texts after the scene setup: the values used.
    const PlainParameterFields& Texts() const { return FieldTexts; }
    // The four parameter texts, as a saved state keeps them.
    TParameterTexts SceneTexts() const;
    // The seed the random source started from.
    uint64_t Seed() const { return RandomSeed; }
    // The cycles since the scene setup, also those before a saved state, in
    // 64 bits: CycleCount wraps to 0 after 2^31 - 1. While a run goes on, its
    // cycles so far are read from CycleCount, which is exact for its first
    // 2^31 - 1 cycles.
    int64_t Cycles() const
    {
        return CyclesBeforeRun + CyclesBetween(CycleCountBeforeRun, StateRecord->CycleCount);
    }
    // Counts the `cycles` that a run has done, once it has ended.
    void CountCycles(int64_t cycles)
    {
        CyclesBeforeRun += cycles;
        CycleCountBeforeRun = StateRecord->CycleCount;
    }

  private:
    // About 9 MB with its two pools: on the heap, zero-filled.
    std::unique_ptr<SimulationState> StateRecord;
    TRaster FieldPicture;
    TRaster LensSprite;
    TRaster CaveSprite;
    TFieldRenderer FieldRenderer;
    PlainParameterFields FieldTexts{'.'};
    uint64_t RandomSeed;
    TFieldDrawing Drawing;
    int64_t CyclesBeforeRun = 0;
    int32_t CycleCountBeforeRun = 0;
};

} // namespace orlith
