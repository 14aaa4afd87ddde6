// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The field in a screen's pixels: every pixel of the rows asked for widened
// as screens take it (0xffRRGGBB), the other rows left as they were; and a
// redraw that widens gives the very picture it drew, whichever way it stamps
// the sprites and however many threads share it.

#include "render/screen_pixels.h"
#include "sim/engine.h"
#include "sim/work_team.h"
#include "tests/support/drawn_scene.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <tuple>

namespace orlith
{
namespace
{

uint32_t Widened(TColor colour)
{
    return 0xff000000u | uint32_t{colour.R} << 16 | uint32_t{colour.G} << 8 | colour.B;
}

// Every pixel of `pixels` is `picture`'s, widened.
testing::AssertionResult ShowsPicture(const TScreenPixels& pixels, const TRaster& picture)
{
    if (!pixels.SameSize(picture))
        return testing::AssertionFailure() << "the sizes differ";
    for (int32_t y = 0; y < picture.Height(); ++y)
        for (int32_t x = 0; x < picture.Width(); ++x)
            if (pixels.Data()[y * pixels.Width() + x] != Widened(picture.Pixel(x, y)))
                return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") differs";
    return testing::AssertionSuccess();
}

TEST(ScreenPixels, WidensTheRowsAskedForOnly)
{
    TRaster picture(7, 5);
    for (int32_t y = 0; y < picture.Height(); ++y)
        for (int32_t x = 0; x < picture.Width(); ++x)
            picture.SetPixel(x, y,
                             TColor{static_cast<uint8_t>(x * 37 + y), static_cast<uint8_t>(255 - x),
                                    static_cast<uint8_t>(y * 50 + 1)});
    struct Case
    {
        int32_t First;
        int32_t End;
    };
    for (const Case rows : {Case{0, 5}, Case{1, 3}, Case{4, 5}, Case{2, 2}})
    {
        SCOPED_TRACE(std::to_string(rows.First) + " to " + std::to_string(rows.End));
        TScreenPixels pixels;
        pixels.FitTo(picture);
        pixels.WidenRows(picture, rows.First, rows.End);
        for (int32_t y = 0; y < picture.Height(); ++y)
            for (int32_t x = 0; x < picture.Width(); ++x)
                EXPECT_EQ(pixels.Data()[y * 7 + x],
                          y >= rows.First && y < rows.End ? Widened(picture.Pixel(x, y)) : 0u);
    }
}

TEST(ScreenPixels, FitsToAPictureOfAnotherSize)
{
    TRaster small(3, 2, TColor{1, 2, 3});
    TRaster large(4, 6, TColor{4, 5, 6});
    TScreenPixels pixels;
    pixels.FitTo(small);
    pixels.WidenRows(small, 0, 2);
    EXPECT_TRUE(ShowsPicture(pixels, small));
    EXPECT_FALSE(pixels.SameSize(large));
    pixels.FitTo(large);
    pixels.WidenRows(large, 0, 6);
    EXPECT_TRUE(ShowsPicture(pixels, large));
}

// Threads of the redraw; whether the sprites are stamped by their runs
// within each part's rows, or drawn whole after the parts.
using WidenedRedrawParam = std::tuple<int, bool>;

class WidenedRedrawTest : public testing::TestWithParam<WidenedRedrawParam>
{
};

TEST_P(WidenedRedrawTest, GivesThePictureDrawn)
{
    const auto [threads, byRuns] = GetParam();
    DrawnScene scene(KindProton, 7, 20000, 1000);
    if (!byRuns)
        for (TRaster* sprite : {&scene.Pictures.part1, &scene.Pictures.part2})
            sprite->SetTransparency(false);
    TWorkTeam team(threads, TResting::Never);
    TScreenPixels pixels;
    NullEngineHost host;
    const std::atomic<bool> stop{false};
    for (int redraw = 0; redraw < 3; ++redraw)
    {
        SCOPED_TRACE("redraw " + std::to_string(redraw));
        RunCycles(*scene.State, host, 7, stop);
        scene.Renderer.RedrawField(team, {}, &pixels);
        EXPECT_TRUE(ShowsPicture(pixels, scene.Field));
    }
}

INSTANTIATE_TEST_SUITE_P(TeamsAndSprites, WidenedRedrawTest,
                         testing::Combine(testing::Values(1, 3), testing::Bool()),
                         [](const testing::TestParamInfo<WidenedRedrawParam>& info)
                         {
                             return "Threads" + std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "SpritesByRuns" : "SpritesWhole");
                         });

} // namespace
} // namespace orlith
