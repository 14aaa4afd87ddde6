// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "render/raster.h"

#include <gtest/gtest.h>
#include <limits>
#include <utility>
#include <vector>

namespace orlith
{
namespace
{

constexpr TColor Red{200, 10, 20};
constexpr TColor Blue{5, 6, 250};
constexpr int32_t Int32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t Int32Max = std::numeric_limits<int32_t>::max();

std::vector<uint8_t> Bytes(const TRaster& raster)
{
    return {raster.Data(), raster.Data() + raster.Stride() * raster.Height()};
}

TEST(RasterTest, PixelsAreRgbRowsFromTheTopInOneBuffer)
{
    TRaster raster(5, 3);
    EXPECT_EQ(raster.Stride(), 15);
    raster.SetPixel(2, 1, {1, 2, 3});
    const uint8_t* p = raster.Data() + 1 * raster.Stride() + 2 * 3;
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(p[1], 2);
    EXPECT_EQ(p[2], 3);
    EXPECT_EQ(raster.Pixel(2, 1), (TColor{1, 2, 3}));
    EXPECT_EQ(raster.Pixel(1, 2), ColorBlack);
}

TEST(RasterTest, NewRasterTakesItsFill)
{
    const TRaster raster(4, 2, Blue);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(raster.Pixel(x, y), Blue);
}

struct OutsidePosition
{
    int32_t x;
    int32_t y;
};

class SetPixelOutsideTest : public testing::TestWithParam<OutsidePosition>
{
};

TEST_P(SetPixelOutsideTest, WritesNothing)
{
    TRaster raster(4, 3);
    const std::vector<uint8_t> before = Bytes(raster);
    raster.SetPixel(GetParam().x, GetParam().y, Red);
    EXPECT_EQ(Bytes(raster), before);
}

// Just past each edge, and far off: a position one past the right edge must
// not wrap into the next row.
INSTANTIATE_TEST_SUITE_P(Positions, SetPixelOutsideTest,
                         testing::Values(OutsidePosition{-1, 0}, OutsidePosition{4, 0},
                                         OutsidePosition{0, -1}, OutsidePosition{0, 3},
                                         OutsidePosition{4, 1}, OutsidePosition{-1, 2},
                                         OutsidePosition{Int32Min, Int32Min},
                                         OutsidePosition{Int32Max, Int32Max}));

TEST(RasterTest, SetPixelAtTheCornersWritesExactlyThatPixel)
{
    for (const auto& [x, y] : {std::pair{0, 0}, {3, 0}, {0, 2}, {3, 2}})
    {
        TRaster raster(4, 3);
        raster.SetPixel(x, y, Red);
        for (int32_t row = 0; row < 3; ++row)
            for (int32_t column = 0; column < 4; ++column)
                EXPECT_EQ(raster.Pixel(column, row), column == x && row == y ? Red : ColorBlack);
    }
}

struct FillCase
{
    int32_t left, top, right, bottom;
    // Expected covered area, inclusive-exclusive, after clipping to 6 x 5.
    int32_t x0, y0, x1, y1;
};

class FillRectTest : public testing::TestWithParam<FillCase>
{
};

TEST_P(FillRectTest, CoversLeftTopInclusiveRightBottomExclusiveClipped)
{
    const FillCase& c = GetParam();
    TRaster raster(6, 5);
    raster.FillRect(c.left, c.top, c.right, c.bottom, Red);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 6; ++x)
        {
            const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
            EXPECT_EQ(raster.Pixel(x, y), inside ? Red : ColorBlack) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, FillRectTest,
    testing::Values(FillCase{1, 1, 3, 4, 1, 1, 3, 4},     // inside
                    FillCase{0, 0, 6, 5, 0, 0, 6, 5},     // whole picture
                    FillCase{-3, -2, 2, 2, 0, 0, 2, 2},   // over the top-left corner
                    FillCase{4, 3, 100, 100, 4, 3, 6, 5}, // over the bottom-right corner
                    FillCase{2, 2, 2, 4, 0, 0, 0, 0},     // empty: right == left
                    FillCase{3, 3, 1, 1, 0, 0, 0, 0},     // reversed
                    FillCase{Int32Min, Int32Min, Int32Max, Int32Max, 0, 0, 6, 5}));

class DrawTest : public testing::Test
{
  protected:
    DrawTest() : target(6, 5, Blue), picture(3, 2, Red)
    {
        // A black pixel and a nearly black one in the picture.
        picture.SetPixel(1, 0, ColorBlack);
        picture.SetPixel(2, 1, {0, 0, 1});
    }

    TRaster target;
    TRaster picture;
};

TEST_F(DrawTest, OpaquePictureReplacesEveryPixel)
{
    picture.SetTransparentColor(ColorBlack); // a colour alone does not switch it on
    target.Draw(2, 1, picture);
    EXPECT_EQ(target.Pixel(2, 1), Red);
    EXPECT_EQ(target.Pixel(3, 1), ColorBlack);
    EXPECT_EQ(target.Pixel(4, 2), (TColor{0, 0, 1}));
    EXPECT_EQ(target.Pixel(1, 1), Blue);
    EXPECT_EQ(target.Pixel(5, 1), Blue);
    EXPECT_EQ(target.Pixel(2, 3), Blue);
}

TEST_F(DrawTest, TransparentPictureSkipsOnlyItsExactTransparentColour)
{
    picture.SetTransparentColor(ColorBlack);
    picture.SetTransparency(true);
    target.Draw(2, 1, picture);
    EXPECT_EQ(target.Pixel(2, 1), Red);
    EXPECT_EQ(target.Pixel(3, 1), Blue); // black skipped
    EXPECT_EQ(target.Pixel(4, 2), (TColor{0, 0, 1}));
}

TEST_F(DrawTest, TransparentColourNeedNotBeBlack)
{
    picture.SetTransparentColor(Red);
    picture.SetTransparency(true);
    target.Draw(0, 0, picture);
    EXPECT_EQ(target.Pixel(0, 0), Blue);
    EXPECT_EQ(target.Pixel(1, 0), ColorBlack);
}

// Drawn by its opaque runs, a transparent picture leaves what Draw leaves,
// clipped at every edge; and drawn in windows of rows that together cover the
// target (some beyond its edges, some empty), it leaves the same again.
TEST_F(DrawTest, RunsInWindowsOfRowsDrawWhatDrawDraws)
{
    picture.SetTransparentColor(ColorBlack);
    picture.SetTransparency(true);
    const std::vector<TOpaqueRun> runs = picture.OpaqueRuns();
    const std::pair<int32_t, int32_t> places[] = {{2, 1}, {-1, -1}, {4, 4}, {-2, 3}, {5, -1}};
    const std::vector<std::pair<int32_t, int32_t>> windows[] = {
        {{0, 5}},
        {{Int32Min, 2}, {2, 3}, {3, Int32Max}},
        {{-4, 0}, {0, 1}, {1, 1}, {1, 4}, {4, 9}},
    };
    for (const auto& [x, y] : places)
    {
        TRaster expected = target;
        expected.Draw(x, y, picture);
        for (const auto& window : windows)
        {
            TRaster drawn = target;
            for (const auto& [first, end] : window)
                drawn.DrawRuns(x, y, picture, runs, first, end);
            EXPECT_EQ(Bytes(drawn), Bytes(expected)) << "at " << x << ", " << y;
        }
    }
}

struct DrawClipCase
{
    int32_t x;
    int32_t y;
};

class DrawClipTest : public testing::TestWithParam<DrawClipCase>
{
};

// The result must equal drawing pixel by pixel with SetPixel's clipping.
TEST_P(DrawClipTest, ClipsAtEveryEdge)
{
    TRaster picture(3, 2);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            picture.SetPixel(x, y, {static_cast<uint8_t>(10 + x), static_cast<uint8_t>(20 + y), 7});
    TRaster drawn(6, 5, Blue);
    TRaster expected(6, 5, Blue);
    const auto [x, y] = GetParam();
    drawn.Draw(x, y, picture);
    for (int64_t py = 0; py < 2; ++py)
        for (int64_t px = 0; px < 3; ++px)
        {
            const int64_t tx = x + px;
            const int64_t ty = y + py;
            if (tx >= 0 && tx < 6 && ty >= 0 && ty < 5)
                expected.SetPixel(
                    static_cast<int32_t>(tx), static_cast<int32_t>(ty),
                    picture.Pixel(static_cast<int32_t>(px), static_cast<int32_t>(py)));
        }
    EXPECT_EQ(Bytes(drawn), Bytes(expected));
}

INSTANTIATE_TEST_SUITE_P(Positions, DrawClipTest,
                         testing::Values(DrawClipCase{-1, -1}, DrawClipCase{4, 4},
                                         DrawClipCase{-2, 3}, DrawClipCase{5, -1},
                                         DrawClipCase{6, 0}, DrawClipCase{-3, 0},
                                         DrawClipCase{Int32Max, Int32Max},
                                         DrawClipCase{Int32Min, Int32Min}));

} // namespace
} // namespace orlith
