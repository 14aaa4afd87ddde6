// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The first picture of the default scene, built the way the window builds it:
// a black field from Image2, the scene setup stamping the sprites through its
// hook, then one redraw.

#include "render/field_renderer.h"
#include "render/pictures/pictures.h"
#include "tests/support/drawn_scene.h"

#include <gtest/gtest.h>

namespace orlith
{
namespace
{

constexpr TColor Granule139{139, 139, 172};

TEST(DefaultSceneTest, PositronSceneShowsGranulesFluxAndTheLens)
{
    // The field starts grey, so that the black expected wherever no point or
    // sprite lies shows that Image2 blackened it.
    const DrawnScene scene(KindPositron, 42, 20000, 500, TColor{9, 9, 9});
    const auto& state = scene.State;
    const TRaster& field = scene.Field;

    // The same picture put together plainly: points in pool order, flux over
    // granules, the lens over both, black elsewhere.
    TRaster expected(1000, 1000);
    for (int32_t i = 0; i < state->FreeCount; ++i)
    {
        const TProjectedPoint p =
            ProjectPoint(*state, state->GranulePool[static_cast<std::size_t>(i)]);
        expected.SetPixel(p.PixX, 999 - p.PixY, Granule139);
    }
    int32_t fluxInside = 0;
    for (int32_t i = 0; i < state->FluxCount; ++i)
    {
        const TProjectedPoint p =
            ProjectPoint(*state, state->FluxPool[static_cast<std::size_t>(i)]);
        expected.SetPixel(p.PixX, 999 - p.PixY, FluxColor);
        fluxInside += expected.Contains(p.PixX, 999 - p.PixY) ? 1 : 0;
    }
    const TRaster& lens = scene.Pictures.part1;
    for (int32_t y = 0; y < lens.Height(); ++y)
        for (int32_t x = 0; x < lens.Width(); ++x)
            if (lens.Pixel(x, y) != ColorBlack)
                expected.SetPixel(442 + x, 323 + y, lens.Pixel(x, y));

    int32_t fluxShown = 0;
    int32_t granulesShown = 0;
    for (int32_t y = 0; y < 1000; ++y)
        for (int32_t x = 0; x < 1000; ++x)
        {
            ASSERT_EQ(field.Pixel(x, y), expected.Pixel(x, y)) << x << "," << y;
            fluxShown += field.Pixel(x, y) == FluxColor ? 1 : 0;
            granulesShown += field.Pixel(x, y) == Granule139 ? 1 : 0;
        }
    // The 500 flux points lie on 500 distinct pixels left of the lens.
    EXPECT_EQ(fluxInside, 500);
    EXPECT_EQ(fluxShown, 500);
    EXPECT_GT(granulesShown, 19000);
    EXPECT_EQ(field.Pixel(442 + 58, 323 + 178), lens.Pixel(58, 178));
}

} // namespace
} // namespace orlith
