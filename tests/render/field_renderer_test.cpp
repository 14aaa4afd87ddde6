// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "render/field_renderer.h"
#include "render/pictures/pictures.h"
#include "sim/bodies.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

namespace orlith
{
namespace
{

// Checks how granules and flux points become pixels and how the body sprites are stamped over the
// field. A redraw projects the points it draws to a column, a height counted from the bottom and a
// depth, and stores these with the point; the next redraw erases at the stored pixels. The point
// tests therefore redraw, move points and redraw again on one shared state and raster. The sprite
// tests need the body positions in the state first, since the placements are computed from them. A
// marker colour makes untouched pixels countable.
constexpr TColor Granule139{139, 139, 172};
constexpr TColor Marker{1, 200, 3};
constexpr int32_t Int32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t Int32Max = std::numeric_limits<int32_t>::max();

// The level is a projected depth: z from 0 to 10 gives 0 to 199, so the raised blue reaches at
// most 232 and still fits a byte.
TEST(GranuleColorTest, GreyLevelWithBlueRaisedBy33)
{
    EXPECT_EQ(GranuleColor(139), Granule139);
    EXPECT_EQ(GranuleColor(0), (TColor{0, 0, 33}));
    EXPECT_EQ(GranuleColor(199), (TColor{199, 199, 232}));
}

struct ProjectionCase
{
    const char* name;
    double x, y, z;
    // Column, height and depth in that order, before the row flip.
    TProjectedPoint expected;
};

class ProjectPointTest : public testing::TestWithParam<ProjectionCase>
{
};

// Each coordinate is multiplied first and then divided by 10: 999 * 2.5 / 10 = 249.75 gives 249,
// and the depth 199 * 7 / 10 = 139.3 gives 139. The factor is one less than the side of 1000, so
// position 10.0 still lands on the last pixel. Positions outside the field are not clipped here:
// 10.5 gives 1048. Values beyond int32_t saturate, and NaN gives the lowest integer.
TEST_P(ProjectPointTest, TruncatesTheExtendedProductQuotient)
{
    auto state = std::make_unique<SimulationState>();
    SetWorldConstants(*state);
    TGranule point{};
    point.X = GetParam().x;
    point.Y = GetParam().y;
    point.Z = GetParam().z;
    EXPECT_EQ(ProjectPoint(*state, point), GetParam().expected);
}

const double NaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectPointTest,
    testing::Values(
        ProjectionCase{"Origin", 0.0, 0.0, 0.0, {0, 0, 0}},
        ProjectionCase{"FarCorner", 10.0, 10.0, 10.0, {999, 999, 199}},
        ProjectionCase{"EveryPointsDepth", 5.0, 2.5, 7.0, {499, 249, 139}},
        // Truncation toward zero: just below 0 still gives column 0.
        ProjectionCase{"LittleBelowZero", -0.005, -0.01, 7.0, {0, 0, 139}},
        ProjectionCase{"BelowMinusTenOver999", -0.0101, -0.02, 7.0, {-1, -1, 139}},
        // 10/999 as a double: 999 * X / 10 lies just below 1 in extended
        // precision; 64-bit doubles would round it to 1.
        ProjectionCase{
            "ExtendedPrecision", 0.01001001001001001, 0.02002002002002002, 7.0, {0, 1, 139}},
        // The mirror image: just above -1 and -2, truncated toward zero.
        ProjectionCase{"ExtendedPrecisionBelowZero",
                       -0.01001001001001001,
                       -0.02002002002002002,
                       7.0,
                       {0, -1, 139}},
        ProjectionCase{"BeyondTheTopEdge", 10.02, 10.5, 7.0, {1000, 1048, 139}},
        ProjectionCase{"Saturated", 1e300, -1e300, NaN, {Int32Max, Int32Min, Int32Min}}),
    [](const testing::TestParamInfo<ProjectionCase>& info) { return info.param.name; });

// Positions around each pixel boundary k * extent / size, k from `from` to
// `to`: three doubles below the nearest double, it, and three above.
std::vector<double> AroundPixelEdges(int32_t from, int32_t to, double extent, double size)
{
    std::vector<double> values;
    for (int32_t k = from; k <= to; ++k)
    {
        double value = k * extent / size;
        for (int step = 0; step < 3; ++step)
            value = std::nextafter(value, -HUGE_VAL);
        for (int step = 0; step < 7; ++step, value = std::nextafter(value, HUGE_VAL))
            values.push_back(value);
    }
    return values;
}

// Around every pixel boundary of the field and a little beyond it, the
// projection truncates exactly as a plain conversion of the extended quotient.
TEST(ProjectPointBoundaryTest, AgreesWithThePlainExtendedConversion)
{
    auto state = std::make_unique<SimulationState>();
    SetWorldConstants(*state);
    TGranule point{};
    for (const double x : AroundPixelEdges(-1010, 1010, 10.0, 999.0))
    {
        point.X = x;
        const auto expected = static_cast<int32_t>(999.0L * x / 10.0L);
        ASSERT_EQ(ProjectPoint(*state, point).PixX, expected) << std::hexfloat << x;
    }
}

// A field with room for points; the sprites are empty pictures, so only the
// points show (sprite placement is tested with the real pictures below).
class RendererTest : public testing::Test
{
  protected:
    // The renderer member is already bound to the state when this body runs; it works on the same
    // object, so later changes reach it. Positron is a kind whose flux is drawn, which lets the
    // flux tests start without choosing one.
    RendererTest()
    {
        SetWorldConstants(*state);
        state->ParticleKind = KindPositron;
    }

    // Refers into the pool rather than copying, so what a test writes here is what the renderer
    // reads. The test must raise FreeCount itself for the granule to be drawn.
    TGranuleRef Granule(int32_t i) { return state->GranulePool[static_cast<std::size_t>(i)]; }
    // A flux point needs FluxCount to be drawn and FluxShown to be erased.
    TGranuleRef Flux(int32_t i) { return state->FluxPool[static_cast<std::size_t>(i)]; }

    // Leaves the stored pixel alone, because the next redraw needs the old one for its erase.
    // Depth 7.0 projects to 139, which is why the tests look for Granule139.
    static void Place(const TGranuleRef& point, double x, double y)
    {
        point.X = x;
        point.Y = y;
        point.Z = 7.0;
    }

    // The field pixel of world position (x, y), with the row flip.
    TColor Shown(double x, double y) const
    {
        TGranule point{};
        point.X = x;
        point.Y = y;
        const TProjectedPoint p = ProjectPoint(*state, point);
        return field.Pixel(p.PixX, state->FieldHeight - 1 - p.PixY);
    }

    // Scans the whole field, so that a stray pixel anywhere spoils the count.
    int32_t CountPixels(TColor color) const
    {
        int32_t count = 0;
        for (int32_t y = 0; y < field.Height(); ++y)
            for (int32_t x = 0; x < field.Width(); ++x)
                count += field.Pixel(x, y) == color ? 1 : 0;
        return count;
    }

    // The state, the field and the two empty sprites must stay declared before the renderer, which
    // is built from them: members are constructed in this order and destroyed in reverse.
    std::unique_ptr<SimulationState> state = std::make_unique<SimulationState>();
    TRaster field{1000, 1000};
    TRaster noLens;
    TRaster noCave;
    TFieldRenderer renderer{*state, field, noLens, noCave};
};

// The redraw projects its pools in vector code and takes the exact path only
// for the points too near a pixel's edge for double arithmetic to be sure: it
// keeps the pixels of ProjectPoint around every column, row and depth edge.
TEST_F(RendererTest, RedrawKeepsTheExactPixelsAtEveryPixelEdge)
{
    const std::vector<double> sides = AroundPixelEdges(-3, 1002, 10.0, 999.0);
    const std::vector<double> depths = AroundPixelEdges(-3, 201, 10.0, 199.0);
    const auto count = static_cast<int32_t>(sides.size());
    ASSERT_LE(count, PoolCapacity);
    state->FreeCount = count;
    state->FluxCount = 0;
    state->FluxShown = 0;
    for (std::size_t i = 0; i < sides.size(); ++i)
    {
        const TGranuleRef point = Granule(static_cast<int32_t>(i));
        point.X = sides[i];
        point.Y = sides[(i * 7 + 3) % sides.size()];
        point.Z = depths[i % depths.size()];
    }
    renderer.RedrawField();
    for (int32_t i = 0; i < count; ++i)
    {
        const TGranuleRef point = Granule(i);
        const TProjectedPoint exact = ProjectPoint(*state, point);
        ASSERT_EQ(point.PixX, exact.PixX) << i << " " << std::hexfloat << point.X;
        ASSERT_EQ(point.PixY, exact.PixY) << i << " " << std::hexfloat << point.Y;
        ASSERT_EQ(point.PixZ, exact.PixZ) << i << " " << std::hexfloat << point.Z;
    }
}

struct RowFlipCase
{
    double x, y;
    int32_t column, row;
};

class RowFlipTest : public RendererTest, public testing::WithParamInterface<RowFlipCase>
{
};

// The count of 1 rules out a second pixel, for instance at the unflipped row. For y = 9.99 the
// quotient 998.001 gives height 998 and row 999 - 998 = 1. The stored pixel keeps the unflipped
// height.
TEST_P(RowFlipTest, PointIsDrawnInItsColumnAndFlippedRow)
{
    const RowFlipCase& c = GetParam();
    state->FreeCount = 1;
    Place(Granule(0), c.x, c.y);
    renderer.RedrawField();
    EXPECT_EQ(field.Pixel(c.column, c.row), Granule139);
    EXPECT_EQ(CountPixels(Granule139), 1);
    const TProjectedPoint p = ProjectPoint(*state, Granule(0));
    EXPECT_EQ(Granule(0).PixX, p.PixX);
    EXPECT_EQ(Granule(0).PixY, p.PixY);
    EXPECT_EQ(Granule(0).PixZ, 139);
}

INSTANTIATE_TEST_SUITE_P(Cases, RowFlipTest,
                         testing::Values(RowFlipCase{0.0, 0.0, 0, 999},    // bottom-left
                                         RowFlipCase{10.0, 10.0, 999, 0},  // top-right
                                         RowFlipCase{-0.005, 5.0, 0, 500}, // 499.5 -> 499
                                         RowFlipCase{3.0, 9.99, 299, 1}));

TEST_F(RendererTest, PointsOffThePictureAreSkippedWhenDrawnAndErased)
{
    // Column -1, row -1 (py 1000) and a huge row: none may wrap into the picture.
    state->FreeCount = 3;
    Place(Granule(0), -0.0101, 5.0);
    Place(Granule(1), 5.0, 10.02);
    Place(Granule(2), 5.0, -1e12);
    renderer.RedrawField();
    EXPECT_EQ(CountPixels(ColorBlack), 1000 * 1000);
    // The projection is stored even for a point that is not drawn, so the later erase has to do
    // its own bounds check.
    EXPECT_EQ(Granule(0).PixX, -1);
    EXPECT_EQ(Granule(1).PixY, 1000);

    // Moving them in erases their stored pixels, which lie outside: skipped.
    field.FillRect(0, 0, 1000, 1000, Marker);
    Place(Granule(0), 1.0, 1.0);
    Place(Granule(1), 2.0, 2.0);
    Place(Granule(2), 3.0, 3.0);
    renderer.RedrawField();
    EXPECT_EQ(CountPixels(Granule139), 3);
    // Just the three new points replaced the marker, so the erases at the outside positions
    // touched nothing.
    EXPECT_EQ(CountPixels(Marker), 1000 * 1000 - 3);
}

// A pixel left by one point and taken by another keeps the colour of the
// point that took it, whichever of the two comes first in the pool.
class LeaveAndTakeTest : public RendererTest, public testing::WithParamInterface<bool>
{
};

// With the taker first in the pool, erasing and drawing point by point would paint it at (4, 4)
// and then blacken that pixel when the leaver is erased. The colour survives only if the leaver's
// erase comes before the taker's last draw.
TEST_P(LeaveAndTakeTest, TakerKeepsThePixel)
{
    const int32_t leaver = GetParam() ? 0 : 1;
    const int32_t taker = 1 - leaver;
    state->FreeCount = 2;
    Place(Granule(leaver), 4.0, 4.0);
    Place(Granule(taker), 6.0, 6.0);
    renderer.RedrawField();

    Place(Granule(leaver), 2.0, 2.0);
    Place(Granule(taker), 4.0, 4.0);
    renderer.RedrawField();
    EXPECT_EQ(Shown(4.0, 4.0), Granule139);
    EXPECT_EQ(Shown(2.0, 2.0), Granule139);
    EXPECT_EQ(Shown(6.0, 6.0), ColorBlack);
    EXPECT_EQ(CountPixels(Granule139), 2);
}

INSTANTIATE_TEST_SUITE_P(Orders, LeaveAndTakeTest, testing::Bool());

// Two points on one pixel, one of which moves away: the pixel keeps the colour
// of the one that stayed, whichever of the two comes first in the pool.
class TwoOnOnePixelTest : public RendererTest, public testing::WithParamInterface<bool>
{
};

// Erasing the mover blackens the shared pixel, so the stayer has to be painted again. Its
// positions 5.0 and 5.0005 give 499.5 and about 499.55, both column 499; a redraw that skipped
// points whose pixel is unchanged would leave a hole.
TEST_P(TwoOnOnePixelTest, StayerKeepsThePixel)
{
    const int32_t mover = GetParam() ? 0 : 1;
    const int32_t stayer = 1 - mover;
    state->FreeCount = 2;
    Place(Granule(0), 5.0, 5.0);
    Place(Granule(1), 5.0, 5.0);
    renderer.RedrawField();

    Place(Granule(mover), 7.0, 5.0);
    Place(Granule(stayer), 5.0005, 5.0); // moved, but on the same pixel
    renderer.RedrawField();
    EXPECT_EQ(Shown(5.0, 5.0), Granule139);
    EXPECT_EQ(Shown(7.0, 5.0), Granule139);
    EXPECT_EQ(CountPixels(Granule139), 2);
}

INSTANTIATE_TEST_SUITE_P(Orders, TwoOnOnePixelTest, testing::Bool());

TEST_F(RendererTest, FluxIsDrawnOverGranules)
{
    state->FreeCount = 1;
    state->FluxCount = 1;
    state->FluxShown = 1;
    Place(Granule(0), 3.0, 3.0);
    Place(Flux(0), 3.0, 3.0);
    // The second pass starts from the picture of the first, so the flux must also win when both
    // points are erased and repainted in place.
    for (const uint8_t kind : {KindPositron, KindElectron})
    {
        state->ParticleKind = kind;
        renderer.RedrawField();
        EXPECT_EQ(Shown(3.0, 3.0), FluxColor);
    }
}

TEST_F(RendererTest, FluxLeavingAGranulesPixelShowsTheGranule)
{
    state->FreeCount = 1;
    state->FluxCount = 1;
    state->FluxShown = 1;
    Place(Granule(0), 3.0, 3.0);
    Place(Flux(0), 3.0, 3.0);
    renderer.RedrawField();
    // The flux goes from column 299 to 349. Its erase blackens column 299, so the granule, which
    // did not move, must be painted after that erase.
    Place(Flux(0), 3.5, 3.0);
    renderer.RedrawField();
    EXPECT_EQ(Shown(3.0, 3.0), Granule139);
    EXPECT_EQ(Shown(3.5, 3.0), FluxColor);
}

class NoFluxKindTest : public RendererTest, public testing::WithParamInterface<uint8_t>
{
};

// For these kinds the flux records must be left alone altogether. Two redraws are made because the
// erase of a pixel stored by the first would show only in the second. Height 100 is row 999 - 100
// = 899, where the marker has to survive.
TEST_P(NoFluxKindTest, FluxIsNeitherErasedNorDrawn)
{
    state->ParticleKind = GetParam();
    state->FreeCount = 1;
    state->FluxCount = 2;
    state->FluxShown = 2;
    Place(Granule(0), 3.0, 3.0);
    Place(Flux(0), 3.0, 3.0);
    Place(Flux(1), 4.0, 4.0);
    Flux(1).PixX = 100; // a stale pixel the flux erase would blacken
    Flux(1).PixY = 100;
    field.SetPixel(100, 899, Marker);
    renderer.RedrawField();
    renderer.RedrawField();
    EXPECT_EQ(CountPixels(FluxColor), 0);
    EXPECT_EQ(Shown(3.0, 3.0), Granule139);
    EXPECT_EQ(field.Pixel(100, 899), Marker);
    EXPECT_EQ(state->FluxShown, 2);
    // Projecting x = 3.0 would have stored 299, so the 0 shows that the point was not even
    // projected.
    EXPECT_EQ(Flux(0).PixX, 0);
    EXPECT_EQ(Flux(1).PixX, 100);
}

INSTANTIATE_TEST_SUITE_P(MesonAndProton, NoFluxKindTest, testing::Values(KindMeson, KindProton));

// FluxShown tells how many flux points to erase, FluxCount how many to draw. With 2 and 0 the old
// points must go although none is drawn, and FluxShown must drop to 0 so that they are not erased
// again.
TEST_F(RendererTest, NoFluxLeftErasesTheShownFluxAndForgetsIt)
{
    // The previous scene showed two flux points; the new one has none.
    state->FreeCount = 1;
    Place(Granule(0), 3.0, 3.0);
    state->FluxShown = 2;
    state->FluxCount = 0;
    Place(Flux(0), 6.0, 6.0);
    Place(Flux(1), 7.0, 7.0);
    for (int32_t i = 0; i < 2; ++i)
    {
        // These pixels differ from the projections of 6.0 and 7.0, so only an erase that uses the
        // stored values finds the coloured ones. Height 20 is row 979.
        Flux(i).PixX = 10 + i;
        Flux(i).PixY = 20;
        Flux(i).PixZ = 139;
        field.SetPixel(10 + i, 979, FluxColor);
    }
    renderer.RedrawField();
    EXPECT_EQ(CountPixels(FluxColor), 0);
    EXPECT_EQ(state->FluxShown, 0);
    EXPECT_EQ(CountPixels(Granule139), 1);
    EXPECT_EQ(Flux(0).PixX, 10); // the erase leaves the stored pixel alone
}

TEST_F(RendererTest, FirstRedrawAfterASceneBlackensTheBottomLeftCorner)
{
    // After a scene setup every point's stored pixel is (0, 0, 0).
    state->FreeCount = 2;
    Place(Granule(0), 5.0, 5.0);
    Place(Granule(1), 6.0, 6.0);
    // Height 0 is the bottom row, 999. Erasing the two points at their zeroed pixels reaches this
    // corner although neither was drawn there.
    field.SetPixel(0, 999, Marker);
    renderer.RedrawField();
    EXPECT_EQ(field.Pixel(0, 999), ColorBlack);
}

TEST_F(RendererTest, ClearFieldPaintsEverythingBlack)
{
    field.FillRect(0, 0, 1000, 1000, Marker);
    renderer.ClearField();
    EXPECT_EQ(CountPixels(ColorBlack), 1000 * 1000);
}

// Both sprites start with the marker as transparent colour, so that the change to black can be
// seen. The callback looks at the half-finished state: the lens's colour must be set before the
// pumping, while the cave's colour and both transparency switches must wait until it is over.
TEST_F(RendererTest, PrepareSpritesPumpsTenTimesBeforeSwitchingTransparencyOn)
{
    TRaster lens(2, 2, Marker);
    TRaster cave(2, 2, Marker);
    lens.SetTransparentColor(Marker);
    cave.SetTransparentColor(Marker);
    int32_t pumps = 0;
    TFieldRenderer pumping(*state, field, lens, cave,
                           [&]
                           {
                               ++pumps;
                               // Mid-way: part1 has its colour but no transparency yet, part2
                               // neither.
                               EXPECT_EQ(lens.TransparentColor(), ColorBlack);
                               EXPECT_FALSE(lens.TransparencyEnabled());
                               EXPECT_EQ(cave.TransparentColor(), Marker);
                               EXPECT_FALSE(cave.TransparencyEnabled());
                           });
    pumping.PrepareSprites();
    EXPECT_EQ(pumps, 10);
    for (const TRaster* sprite : {&lens, &cave})
    {
        EXPECT_EQ(sprite->TransparentColor(), ColorBlack);
        EXPECT_TRUE(sprite->TransparencyEnabled());
    }
}

struct SpriteTableCase
{
    uint8_t kind;
    std::vector<TSpritePlacement> placements;
};

class SpriteTableTest : public testing::TestWithParam<SpriteTableCase>
{
};

// The order of the list counts, as it is the order of stamping: for the proton a lens, the cave,
// then the other lens. The bodies must be laid out for the same kind beforehand.
TEST_P(SpriteTableTest, BodiesOfTheKindGiveTheFixedPositions)
{
    auto state = std::make_unique<SimulationState>();
    SetWorldConstants(*state);
    state->ParticleKind = GetParam().kind;
    LayOutBodies(*state, GetParam().kind);
    const TSpritePlacements placements = PlaceBodySprites(*state);
    // Stops at a wrong count, so that the loop does not compare entries that were not filled in.
    ASSERT_EQ(placements.Count, static_cast<int32_t>(GetParam().placements.size()));
    for (std::size_t i = 0; i < GetParam().placements.size(); ++i)
        EXPECT_EQ(placements.Items[i], GetParam().placements[i]) << "stamp " << i;
}

constexpr auto Lens = TSpriteKind::Lens;
constexpr auto Cave = TSpriteKind::Cave;

INSTANTIATE_TEST_SUITE_P(
    Kinds, SpriteTableTest,
    testing::Values(SpriteTableCase{KindPositron, {{Lens, 442, 323}}},
                    SpriteTableCase{KindElectron, {{Cave, 377, 202}}},
                    SpriteTableCase{KindMeson, {{Lens, 262, 323}, {Cave, 502, 202}}},
                    SpriteTableCase{KindProton,
                                    {{Lens, 137, 323}, {Cave, 377, 202}, {Lens, 746, 323}}}));

// On paper (0.8 * 3.0 - 0.45) * 1000 / 10 is exactly 195, and rounding decides on which side
// truncation falls. Doubles reach 195, and 195 - 57 = 138; extended precision stays just below,
// and 194 - 57 = 137.
TEST(SpritePlacementTest, ProtonsFirstLensNeedsExtendedPrecision)
{
    auto state = std::make_unique<SimulationState>();
    SetWorldConstants(*state);
    state->ParticleKind = KindProton;
    state->LensRadius = 3.0;
    state->CaveRadius = 5.0;
    state->Lens1Left = {-0.45, 5.0};
    state->CaveLeft = {-0.25, 5.0};
    state->Lens2Left = {5.65, 5.0};
    // In 64-bit doubles the same expression gives one column further right.
    const double inDoubles = (0.8 * state->LensRadius + state->Lens1Left.X) * 1000 / 10;
    // Guards the example itself: if doubles gave 137 too, the check below would no longer tell the
    // two precisions apart.
    ASSERT_EQ(static_cast<int32_t>(inDoubles) - 57, 138);
    EXPECT_EQ(PlaceBodySprites(*state).Items[0], (TSpritePlacement{Lens, 137, 323}));
}

TEST(SpritePlacementTest, OtherKindsStampNothing)
{
    auto state = std::make_unique<SimulationState>();
    SetWorldConstants(*state);
    // No bodies are laid out here, so the count of 0 has to follow from the kind.
    for (const uint8_t kind : {0, 5, 255})
    {
        state->ParticleKind = kind;
        EXPECT_EQ(PlaceBodySprites(*state).Count, 0);
    }
}

// The real sprites stamped for each kind over a coloured field: every sprite
// pixel shows except the exactly black ones, and nothing else changes.
class BodySpritesTest : public testing::TestWithParam<uint8_t>
{
};

// The coloured field makes a black sprite pixel stamped by mistake visible. PrepareSprites has to
// come before the stamping, as it is what makes black transparent. The expected picture takes its
// positions from PlaceBodySprites as well, so this checks the stamping; the positions are checked
// by SpriteTableTest.
TEST_P(BodySpritesTest, SpritesLandAtTheirPlacesWithBlackTransparent)
{
    auto state = std::make_unique<SimulationState>();
    SetWorldConstants(*state);
    state->ParticleKind = GetParam();
    LayOutBodies(*state, GetParam());
    TRaster lens = MakeLensSprite();
    TRaster cave = MakeCaveSprite();
    TRaster field(1000, 1000, Marker);
    TFieldRenderer renderer(*state, field, lens, cave);
    renderer.PrepareSprites();
    renderer.DrawBodySprites();

    TRaster expected(1000, 1000, Marker);
    const TSpritePlacements placements = PlaceBodySprites(*state);
    // Follows the stamping order, so that a later sprite would win over an earlier one where they
    // overlap.
    for (int32_t i = 0; i < placements.Count; ++i)
    {
        const TSpritePlacement& at = placements.Items[static_cast<std::size_t>(i)];
        const TRaster& sprite = at.Sprite == Lens ? lens : cave;
        for (int32_t y = 0; y < sprite.Height(); ++y)
            for (int32_t x = 0; x < sprite.Width(); ++x)
                if (sprite.Pixel(x, y) != ColorBlack)
                    expected.SetPixel(at.X + x, at.Y + y, sprite.Pixel(x, y));
    }
    for (int32_t y = 0; y < 1000; ++y)
        for (int32_t x = 0; x < 1000; ++x)
            ASSERT_EQ(field.Pixel(x, y), expected.Pixel(x, y)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Kinds, BodySpritesTest,
                         testing::Values(KindPositron, KindElectron, KindMeson, KindProton));

} // namespace
} // namespace orlith
