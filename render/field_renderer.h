// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The field renderer keeps the field picture in step with the simulation
// state. A redraw blackens the last-drawn pixel of every point that has moved
// to another pixel, draws every shown point at its current pixel, and stamps
// the body sprites on top. It never clears the whole picture during a run and
// allocates nothing, so the cycle engine can call it every tenth cycle.
//
// The renderer works on pictures that its owner keeps: the window holds the
// field picture it shows and the stored sprite pictures, the headless tool
// holds plain rasters. The pump lets pending window messages run once; a build
// without a window leaves it empty.

#include "render/banded_writes.h"
#include "render/raster.h"
#include "render/screen_pixels.h"
#include "sim/state.h"
#include "sim/work_team.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace orlith
{

// Colours of the field.
inline constexpr TColor FluxColor{223, 223, 64};

// The colour of a granule drawn at grey level pz: (pz, pz, pz + 33). pz lies
// in 0..FieldDepth - 1 for points inside the world; other levels wrap to 8 bits.
constexpr TColor GranuleColor(int32_t pz)
{
    const auto level = static_cast<uint8_t>(pz);
    return {level, level, static_cast<uint8_t>(level + 33)};
}

// Where a point is drawn: column, row counted from the bottom (before the row
// flip) and grey level, named after the TGranule fields that keep them.
struct TProjectedPoint
{
    int32_t PixX;
    int32_t PixY;
    int32_t PixZ;

    friend constexpr bool operator==(const TProjectedPoint&, const TProjectedPoint&) = default;
};

// World to pixels: (FieldWidth - 1) * X / WorldWidth, likewise for Y and Z,
// each product formed first and all of it in extended precision, truncated
// toward zero. Values beyond the 32-bit range (or not a number) saturate far
// off the picture.
TProjectedPoint ProjectPoint(const SimulationState& state, const TGranule& point);

// The two sprite pictures: part1 shows a lens, part2 the biconcave body.
enum class TSpriteKind
{
    Lens,
    Cave,
};

// One stamp of a sprite with its top-left corner at (X, Y).
struct TSpritePlacement
{
    TSpriteKind Sprite;
    int32_t X;
    int32_t Y;

    friend constexpr bool operator==(const TSpritePlacement&, const TSpritePlacement&) = default;
};

// The stamps of one particle kind, in stamping order: at most three.
struct TSpritePlacements
{
    std::array<TSpritePlacement, 3> Items;
    int32_t Count;
};

// The sprite positions for state.ParticleKind, from the body anchors, in
// extended precision (the proton's first lens lands one column further left
// than 64-bit arithmetic would put it). An unknown kind gives none.
TSpritePlacements PlaceBodySprites(const SimulationState& state);

// Where the points of a pool that the vector gathering leaves (the last few
// of a part, and all of them where vector lanes are emulated) would be drawn
// now: the projection of each, made once per redraw for both its erase and its
// draw. Holds room for a whole pool, so that a redraw allocates nothing.
struct TPoolProjection
{
    std::vector<int32_t> PixX = std::vector<int32_t>(PoolCapacity);
    std::vector<int32_t> PixY = std::vector<int32_t>(PoolCapacity);
    std::vector<int32_t> PixZ = std::vector<int32_t>(PoolCapacity);
    std::vector<int32_t> Unsure = std::vector<int32_t>(PoolCapacity);

    // Projects the points begin .. end - 1 of `pool`, exactly as ProjectPoint.
    void Project(const SimulationState& state, const TGranulePool& pool, int32_t begin,
                 int32_t end);
};

class TFieldRenderer
{
  public:
    // `field` is the picture the window shows; `lensSprite` and `caveSprite`
    // are the stored pictures part1 and part2. All must outlive the renderer.
    TFieldRenderer(SimulationState& state, TRaster& field, TRaster& lensSprite, TRaster& caveSprite,
                   std::function<void()> pump = {});

    // The incremental redraw: flux erase, granule erase, granule draw, flux
    // draw, sprites, in this order, on the calling thread.
    void RedrawField();
    // The same redraw, shared among the threads of `team`, with the same
    // picture.
    void RedrawField(TWorkTeam& team);
    // Work that a caller adds to each part of the redraw, called as
    // work(part, parts) on the part's thread once the part has gathered its
    // share of the granules (PartBegin of State.FreeCount), whose
    // coordinates are then in its cache. With `widened`, the parts also
    // widen their rows of the redrawn picture into it (screen_pixels.h),
    // which takes the picture's size first.
    using TPartWork = std::function<void(int part, int parts)>;
    void RedrawField(TWorkTeam& team, const TPartWork& alongside, TScreenPixels* widened = nullptr);
    // Paints the whole field picture black.
    void ClearField();
    // Makes black the transparent colour of both sprites and switches their
    // transparency on, letting window messages run ten times on the way. Takes
    // the sprites' opaque runs, so that stamping them copies whole runs: the
    // sprites are fixed pictures.
    void PrepareSprites();
    // Stamps the sprites of state.ParticleKind onto the field picture.
    void DrawBodySprites();
    // The scene setup's sprite hook (SceneHooks::Sprites): prepares the
    // sprites and stamps them once the pools are filled. Valid while the
    // renderer lives.
    std::function<void()> SpriteHook();

  private:
    // Part `part` of `parts` of one pool: its share of the first
    // max(erases, draws) points projected, the erases of the first `erases`
    // points that left their pixels and the draws of the first `draws`
    // gathered, and the new pixels kept in the points' pixel fields.
    void GatherPool(TGranulePool& points, TPoolProjection& now, int32_t erases, int32_t draws,
                    bool flux, int part, int parts);
    // The sprites of `placements` drawn whole, pixel by pixel, for sprites
    // that have no runs to be stamped by.
    void DrawWhole(const TSpritePlacements& placements);
    // Whether every sprite of `placements` is stamped by its opaque runs.
    bool StampedByRuns(const TSpritePlacements& placements) const;
    // The sprites of `placements` in the field's rows `firstRow` ..
    // `endRow` - 1, by their runs (StampedByRuns).
    void StampRows(const TSpritePlacements& placements, int32_t firstRow, int32_t endRow);
    void Pump();

    SimulationState& State;
    TRaster& Field;
    TRaster& LensSprite;
    TRaster& CaveSprite;
    std::function<void()> PumpMessages;
    TPoolProjection GranulesNow;
    TPoolProjection FluxNow;
    TBandedWrites Writes;
    std::vector<TOpaqueRun> LensRuns;
    std::vector<TOpaqueRun> CaveRuns;
    bool RunsReady = false;
};

} // namespace orlith
