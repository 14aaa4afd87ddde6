// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "render/field_renderer.h"

#include "render/projection_kernel.h"
#include "sim/bodies.h"
#include "sim/extended.h"
#include "sim/particles.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace orlith
{
namespace
{

constexpr int32_t Int32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t Int32Max = std::numeric_limits<int32_t>::max();

// Truncation toward zero. A value beyond the 32-bit range saturates, and one
// that is not a number goes to the lowest value: such a point lies far off the
// picture either way, and the conversion stays defined.
int32_t TruncToInt32(Extended value)
{
    constexpr Extended Below = Extended(int64_t{Int32Min} - 1);
    constexpr Extended Above = Extended(int64_t{Int32Max} + 1);
    if (!(value > Below && value < Above))
        return value > Extended(0) ? Int32Max : Int32Min;
    return static_cast<int32_t>(TruncToInt64(value));
}

// value + offset, saturating, for the small offsets of the sprite positions.
int32_t AddSaturated(int32_t value, int32_t offset)
{
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{value} + offset, Int32Min, Int32Max));
}

// Column of a lens sprite at anchor `left` (the centre of the lens's left
// circle): the lens's centre line at 100 pixels per unit, less `offset`.
int32_t LensSpriteX(const SimulationState& state, TPoint left, int32_t offset)
{
    const Extended centreLine = LensCentreLine<Extended> * state.LensRadius + left.X;
    return AddSaturated(TruncToInt32(centreLine * state.FieldWidth / state.WorldWidth), -offset);
}

// Row of a lens sprite: the lens's lower tip in world Y, not flipped, since
// the lens is symmetric about its anchor's Y.
int32_t LensSpriteY(const SimulationState& state, TPoint left)
{
    using std::sqrt;
    const Extended tipFactor =
        sqrt(Extended(1) - LensCentreLine<Extended> * LensCentreLine<Extended>);
    const Extended lowerTip = left.Y - tipFactor * state.LensRadius;
    return AddSaturated(TruncToInt32(lowerTip * state.FieldHeight / state.WorldHeight), 3);
}

TSpritePlacement LensSprite(const SimulationState& state, TPoint left, int32_t offset)
{
    return {TSpriteKind::Lens, LensSpriteX(state, left, offset), LensSpriteY(state, left)};
}

// The biconcave sprite at its centre line and the lower edge of its band.
TSpritePlacement CaveSprite(const SimulationState& state)
{
    const Extended centreLine = CaveCentreLine<Extended> * state.CaveRadius + state.CaveLeft.X;
    const Extended lowerEdge = state.CaveLeft.Y - CaveHalfBand<Extended> * state.CaveRadius;
    return {TSpriteKind::Cave,
            AddSaturated(TruncToInt32(centreLine * state.FieldWidth / state.WorldWidth), -123),
            AddSaturated(TruncToInt32(lowerEdge * state.FieldHeight / state.WorldHeight), 2)};
}

// Counts are kept within the pools by the scene setup; the clamp only keeps a
// damaged count from reading past a pool.
int32_t InPool(int32_t count)
{
    return std::clamp(count, 0, PoolCapacity);
}

// scale / extent of each coordinate, rounded to double, for the vector
// projection's estimates.
struct TProjectionRatios
{
    double X;
    double Y;
    double Z;
};

TProjectionRatios ProjectionRatios(const SimulationState& state)
{
    return {static_cast<double>((state.FieldWidth - 1) / static_cast<Extended>(state.WorldWidth)),
            static_cast<double>((state.FieldHeight - 1) / static_cast<Extended>(state.WorldHeight)),
            static_cast<double>((state.FieldDepth - 1) / static_cast<Extended>(state.WorldDepth))};
}

// The exact projection of the points of a pool from `First` on, for the vector
// gathering's unsure points.
struct TExactContext
{
    const SimulationState* State;
    const TGranulePool* Pool;
    int32_t First;
};

void ProjectExactly(const void* context, int32_t index, int32_t& pixX, int32_t& pixY, int32_t& pixZ)
{
    const auto& exact = *static_cast<const TExactContext*>(context);
    const TProjectedPoint point =
        ProjectPoint(*exact.State, (*exact.Pool)[static_cast<std::size_t>(exact.First + index)]);
    pixX = point.PixX;
    pixY = point.PixY;
    pixZ = point.PixZ;
}

} // namespace

TProjectedPoint ProjectPoint(const SimulationState& state, const TGranule& point)
{
    const Extended width = state.FieldWidth - 1;
    const Extended height = state.FieldHeight - 1;
    const Extended depth = state.FieldDepth - 1;
    return {TruncToInt32(width * point.X / state.WorldWidth),
            TruncToInt32(height * point.Y / state.WorldHeight),
            TruncToInt32(depth * point.Z / state.WorldDepth)};
}

void TPoolProjection::Project(const SimulationState& state, const TGranulePool& pool, int32_t begin,
                              int32_t end)
{
    if (end <= begin)
        return;
    const auto first = static_cast<std::size_t>(begin);
    TProjectionPass pass{};
    pass.X = pool.X.data() + first;
    pass.Y = pool.Y.data() + first;
    pass.Z = pool.Z.data() + first;
    pass.Count = end - begin;
    const TProjectionRatios ratios = ProjectionRatios(state);
    pass.XRatio = ratios.X;
    pass.YRatio = ratios.Y;
    pass.ZRatio = ratios.Z;
    pass.PixX = PixX.data() + first;
    pass.PixY = PixY.data() + first;
    pass.PixZ = PixZ.data() + first;
    pass.Unsure = Unsure.data() + first;
    const int32_t unsure = ProjectPoints(pass);
    for (int32_t k = 0; k < unsure; ++k)
    {
        const std::size_t i = first + static_cast<std::size_t>(pass.Unsure[k]);
        const TProjectedPoint exact = ProjectPoint(state, pool[i]);
        PixX[i] = exact.PixX;
        PixY[i] = exact.PixY;
        PixZ[i] = exact.PixZ;
    }
}

TSpritePlacements PlaceBodySprites(const SimulationState& state)
{
    TSpritePlacements placements{{}, 0};
    const TParticle* particle = FindParticle(state.ParticleKind);
    for (int32_t b = 0; particle != nullptr && b < particle->BodyCount; ++b)
    {
        const TParticleBody& body = particle->Bodies[static_cast<std::size_t>(b)];
        placements.Items[static_cast<std::size_t>(placements.Count++)] =
            body.Body == TBody::Cave    ? CaveSprite(state)
            : body.Body == TBody::Lens1 ? LensSprite(state, state.Lens1Left, body.SpriteOffset)
                                        : LensSprite(state, state.Lens2Left, body.SpriteOffset);
    }
    return placements;
}

TFieldRenderer::TFieldRenderer(SimulationState& state, TRaster& field, TRaster& lensSprite,
                               TRaster& caveSprite, std::function<void()> pump)
    : State(state), Field(field), LensSprite(lensSprite), CaveSprite(caveSprite),
      PumpMessages(std::move(pump)), Writes(field)
{
}

void TFieldRenderer::RedrawField()
{
    TWorkTeam alone(1);
    RedrawField(alone);
}

void TFieldRenderer::RedrawField(TWorkTeam& team)
{
    RedrawField(team, {});
}

void TFieldRenderer::RedrawField(TWorkTeam& team, const TPartWork& alongside,
                                 TScreenPixels* widened)
{
    // Every erase comes before every draw, so a pixel that one point leaves
    // and another takes keeps the colour of the point that took it. Flux
    // points are shown where they collide (the positron and the electron). Nothing moves
    // during a redraw, so each pool is projected once for its erase and draw.
    const bool fluxShown = FluxCollides(State.ParticleKind);
    const bool fluxErased = fluxShown && (State.FluxCount > 0 || State.FluxShown > 0);
    const int32_t fluxErases = fluxErased ? InPool(State.FluxShown) : 0;
    const int32_t fluxDraws = fluxShown && State.FluxCount > 0 ? InPool(State.FluxCount) : 0;
    const int32_t granules = InPool(State.FreeCount);

    // The parts gather their shares of the points, then write their bands of
    // the picture (banded_writes.h).
    const int parts = std::min(team.PartsFor(int64_t{granules} + std::max(fluxErases, fluxDraws)),
                               TBandedWrites::MaximumParts);
    Writes.Begin(Field, parts);
    auto gather = [&](int part)
    {
        GatherPool(State.FluxPool, FluxNow, fluxErases, fluxDraws, true, part, parts);
        GatherPool(State.GranulePool, GranulesNow, granules, granules, false, part, parts);
        if (alongside)
            alongside(part, parts);
    };
    team.Run(parts, gather);
    if (fluxErased && State.FluxCount == 0)
        State.FluxShown = 0;

    // Each part stamps the sprites over its own bands once their points are
    // written: every pixel still gets its points first and the sprite last.
    const TSpritePlacements sprites = PlaceBodySprites(State);
    const bool byBands = StampedByRuns(sprites);
    if (widened != nullptr)
        widened->FitTo(Field);
    // The picture rows of part `part`'s bands: [first, end).
    auto rowsOf = [&](int part)
    {
        const TBandedWrites::TBandRange bands = TBandedWrites::BandsOf(part, parts);
        return std::pair{static_cast<int32_t>(Writes.BandStarts()[bands.Begin]),
                         static_cast<int32_t>(Writes.BandStarts()[bands.End])};
    };
    // A part's rows are final once its sprites are stamped.
    auto widen = [&](int part)
    {
        const auto [first, end] = rowsOf(part);
        widened->WidenRows(Field, first, end);
    };
    auto write = [&](int part)
    {
        const TBandedWrites::TBandRange bands = TBandedWrites::BandsOf(part, parts);
        for (int band = bands.Begin; band < bands.End; ++band)
            Writes.WriteBand(band, Field);
        if (!byBands)
            return;
        const auto [first, end] = rowsOf(part);
        StampRows(sprites, first, end);
        if (widened != nullptr)
            widened->WidenRows(Field, first, end);
    };
    team.Run(parts, write);
    if (byBands)
        return;
    DrawWhole(sprites);
    if (widened != nullptr)
        team.Run(parts, widen);
}

void TFieldRenderer::GatherPool(TGranulePool& points, TPoolProjection& now, int32_t erases,
                                int32_t draws, bool flux, int part, int parts)
{
    const int32_t projected = std::max(erases, draws);
    const int32_t begin = PartBegin(projected, part, parts);
    const int32_t end = PartBegin(projected, part + 1, parts);
    // The points that are both erased and drawn, from `begin` on.
    const int32_t both = std::max(begin, std::min({end, erases, draws}));

    TBandedWrites::TGatherer erase =
        Writes.Gatherer(flux ? TWriteKind::FluxErase : TWriteKind::GranuleErase, part, begin);
    TBandedWrites::TGatherer draw =
        Writes.Gatherer(flux ? TWriteKind::FluxDraw : TWriteKind::GranuleDraw, part, begin);
    const int32_t height = State.FieldHeight;

    // Whole vectors of them are projected and gathered at once; the rest is
    // projected, then gathered point by point.
    const auto first = static_cast<std::size_t>(begin);
    const TExactContext exact{&State, &points, begin};
    const TProjectionRatios ratios = ProjectionRatios(State);
    TGatherPass pass{};
    pass.X = points.X.data() + first;
    pass.Y = points.Y.data() + first;
    pass.Z = points.Z.data() + first;
    pass.XRatio = ratios.X;
    pass.YRatio = ratios.Y;
    pass.ZRatio = ratios.Z;
    pass.Exact = &ProjectExactly;
    pass.ExactContext = &exact;
    pass.PixX = points.PixX.data() + first;
    pass.PixY = points.PixY.data() + first;
    pass.PixZ = points.PixZ.data() + first;
    pass.Count = both - begin;
    pass.Width = static_cast<uint32_t>(Field.Width());
    pass.Height = static_cast<uint32_t>(Field.Height());
    pass.FlipHeight = static_cast<uint32_t>(std::max(height, 0));
    pass.BandStarts = Writes.BandStarts();
    pass.Bands = TBandedWrites::Bands;
    pass.Erases = erase.VectorLists();
    pass.Draws = draw.VectorLists();
    const int32_t rest = begin + GatherPixels(pass);
    now.Project(State, points, rest, end);

    // A row outside 0..height - 1 stays outside after the flip: skipped.
    const auto eraseIfLeft = [&](std::size_t i)
    {
        const int32_t pixX = points.PixX[i];
        const int32_t pixY = points.PixY[i];
        const bool left =
            now.PixX[i] != pixX || now.PixY[i] != pixY || now.PixZ[i] != points.PixZ[i];
        if (left && pixY >= 0 && pixY < height)
            erase.Add(pixX, height - 1 - pixY, 0);
    };
    const auto drawAndKeep = [&](std::size_t i)
    {
        const int32_t pixX = now.PixX[i];
        const int32_t pixY = now.PixY[i];
        const int32_t pixZ = now.PixZ[i];
        if (pixY >= 0 && pixY < height)
            draw.Add(pixX, height - 1 - pixY, static_cast<uint8_t>(pixZ));
        points.PixZ[i] = pixZ;
        points.PixX[i] = pixX;
        points.PixY[i] = pixY;
    };
    // Each point's erase is gathered before its new pixel replaces the old.
    const auto from = static_cast<std::size_t>(rest);
    for (std::size_t i = from; i < static_cast<std::size_t>(both); ++i)
    {
        eraseIfLeft(i);
        drawAndKeep(i);
    }
    const auto onlyFrom = static_cast<std::size_t>(std::max(rest, both));
    for (std::size_t i = onlyFrom; i < static_cast<std::size_t>(std::min(end, erases)); ++i)
        eraseIfLeft(i);
    for (std::size_t i = onlyFrom; i < static_cast<std::size_t>(std::min(end, draws)); ++i)
        drawAndKeep(i);
    Writes.Keep(erase);
    Writes.Keep(draw);
}

void TFieldRenderer::ClearField()
{
    Field.FillRect(0, 0, State.FieldWidth, State.FieldHeight, ColorBlack);
}

void TFieldRenderer::PrepareSprites()
{
    LensSprite.SetTransparentColor(ColorBlack);
    for (int i = 0; i < 10; ++i)
        Pump();
    LensSprite.SetTransparency(true);
    CaveSprite.SetTransparentColor(ColorBlack);
    CaveSprite.SetTransparency(true);
    LensRuns = LensSprite.OpaqueRuns();
    CaveRuns = CaveSprite.OpaqueRuns();
    RunsReady = true;
}

std::function<void()> TFieldRenderer::SpriteHook()
{
    return [this]
    {
        PrepareSprites();
        DrawBodySprites();
    };
}

void TFieldRenderer::DrawBodySprites()
{
    const TSpritePlacements placements = PlaceBodySprites(State);
    if (StampedByRuns(placements))
        StampRows(placements, 0, Field.Height());
    else
        DrawWhole(placements);
}

void TFieldRenderer::DrawWhole(const TSpritePlacements& placements)
{
    for (int32_t i = 0; i < placements.Count; ++i)
    {
        const TSpritePlacement& placement = placements.Items[static_cast<std::size_t>(i)];
        Field.Draw(placement.X, placement.Y,
                   placement.Sprite == TSpriteKind::Lens ? LensSprite : CaveSprite);
    }
}

bool TFieldRenderer::StampedByRuns(const TSpritePlacements& placements) const
{
    // The runs taken by PrepareSprites hold while the sprites are drawn with
    // the transparency they were taken for.
    const auto byRuns = [this](const TRaster& sprite) {
        return RunsReady && sprite.TransparencyEnabled() && sprite.TransparentColor() == ColorBlack;
    };
    for (int32_t i = 0; i < placements.Count; ++i)
        if (!byRuns(placements.Items[static_cast<std::size_t>(i)].Sprite == TSpriteKind::Lens
                        ? LensSprite
                        : CaveSprite))
            return false;
    return true;
}

void TFieldRenderer::StampRows(const TSpritePlacements& placements, int32_t firstRow,
                               int32_t endRow)
{
    for (int32_t i = 0; i < placements.Count; ++i)
    {
        const TSpritePlacement& placement = placements.Items[static_cast<std::size_t>(i)];
        const bool lens = placement.Sprite == TSpriteKind::Lens;
        Field.DrawRuns(placement.X, placement.Y, lens ? LensSprite : CaveSprite,
                       lens ? LensRuns : CaveRuns, firstRow, endRow);
    }
}

void TFieldRenderer::Pump()
{
    if (PumpMessages)
        PumpMessages();
}

} // namespace orlith
