// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "render/density_picture.h"
#include "render/viridis.h"
#include "tests/support/scenes.h"

#include <gtest/gtest.h>

namespace orlith::test
{
namespace
{

// A map of `size` cells whose only count is `count` granules, sampled once,
// in the cell at (column, row).
TDensityMap MapWith(int32_t size, int32_t column, int32_t row, int32_t count)
{
    auto state = BodiesOnly(KindProton);
    state->FreeCount = count;
    const double x = (column + 0.5) * 10.0 / size;
    const double y = (size - 1 - row + 0.5) * 10.0 / size;
    for (int32_t i = 0; i < count; ++i)
        state->GranulePool[static_cast<std::size_t>(i)] = PointAt(x, y, 0);
    TDensityMap map(size);
    map.Sample(*state);
    return map;
}

int32_t CountColor(const TRaster& picture, int32_t left, int32_t right, TColor color)
{
    int32_t found = 0;
    for (int32_t y = 0; y < picture.Height(); ++y)
        for (int32_t x = left; x < right; ++x)
            found += picture.Pixel(x, y) == color ? 1 : 0;
    return found;
}

class DensityPictureSizes : public ::testing::TestWithParam<int32_t>
{
};

// The map takes one pixel per cell, the scale a fixed strip to its right;
// the bar runs from the colour of the largest count at its top to that of 0
// at its bottom, and its numbers are drawn beside it.
TEST_P(DensityPictureSizes, HoldsTheMapAndItsColourBar)
{
    const int32_t size = GetParam();
    const TDensityMap map = MapWith(size, 3, 7, 250);
    const TRaster picture = DrawDensityPicture(map, *BodiesOnly(KindPositron));

    EXPECT_EQ(picture.Width(), size + DensityScaleWidth);
    EXPECT_EQ(picture.Height(), size);

    EXPECT_EQ(picture.Pixel(3, 7), Viridis(1.0));
    EXPECT_EQ(picture.Pixel(4, 7), Viridis(0.0));

    const TColorBarPlace bar = ColorBarPlace(size);
    EXPECT_GT(bar.Left, size);
    EXPECT_LE(bar.Right, picture.Width());
    for (int32_t x = bar.Left; x < bar.Right; ++x)
    {
        EXPECT_EQ(picture.Pixel(x, bar.Top), Viridis(1.0));
        EXPECT_EQ(picture.Pixel(x, bar.Bottom - 1), Viridis(0.0));
        EXPECT_EQ(picture.Pixel(x, (bar.Top + bar.Bottom) / 2),
                  Viridis(static_cast<double>(bar.Bottom - 1 - (bar.Top + bar.Bottom) / 2) /
                          (bar.Bottom - 1 - bar.Top)));
    }
    // Numbers beside the bar: 250 at the top, then 100, 10, 1 and 0.
    EXPECT_GT(CountColor(picture, bar.Right, picture.Width(), {255, 255, 255}), 5 * 20);
    // Black above and below the bar.
    EXPECT_EQ(picture.Pixel(bar.Left, bar.Top - 1), ColorBlack);
    EXPECT_EQ(picture.Pixel(bar.Left, bar.Bottom), ColorBlack);
}

INSTANTIATE_TEST_SUITE_P(Density, DensityPictureSizes, ::testing::Values(100, 500, 1013));

// Counts lie on a logarithmic scale: 1 of 1000 is a third of the way up.
TEST(DensityPicture, ColoursCountsOnALogarithmicScale)
{
    EXPECT_EQ(DensityColor(0, 1000), Viridis(0.0));
    EXPECT_EQ(DensityColor(1000, 1000), Viridis(1.0));
    EXPECT_EQ(DensityColor(9, 999), Viridis(1.0 / 3.0));
    EXPECT_EQ(DensityColor(99, 999), Viridis(2.0 / 3.0));
    EXPECT_EQ(DensityColor(0, 0), Viridis(0.0));
}

// The bodies are outlined in white where their cells meet the outside: the
// positron's lens spans x 4.4 to 5.6 at the height of its centre, and nothing
// is outlined where the particle has no body.
TEST(DensityPicture, OutlinesTheBodiesOfTheParticle)
{
    const TDensityMap map(100);
    const TRaster picture = DrawDensityPicture(map, *BodiesOnly(KindPositron));
    const TColor white{255, 255, 255};
    EXPECT_EQ(picture.Pixel(44, 50), white);
    EXPECT_EQ(picture.Pixel(55, 50), white);
    EXPECT_NE(picture.Pixel(50, 50), white); // inside
    EXPECT_NE(picture.Pixel(30, 50), white); // outside
    EXPECT_EQ(CountColor(picture, 0, 40, white), 0);

    const int32_t lensOutline = CountColor(picture, 0, 100, white);
    const int32_t protonOutline =
        CountColor(DrawDensityPicture(map, *BodiesOnly(KindProton)), 0, 100, white);
    EXPECT_GT(lensOutline, 50);
    EXPECT_GT(protonOutline, 2 * lensOutline);
}

TEST(DensityPicture, CsvHoldsEveryCountRowByRowFromTheTop)
{
    const TDensityMap map = MapWith(100, 2, 1, 7);
    const std::string csv = DensityCsv(map);
    std::string zeros;
    for (int i = 0; i < 100; ++i)
        zeros += i == 0 ? "0" : ",0";
    std::string rowOne = "0,0,7";
    for (int i = 3; i < 100; ++i)
        rowOne += ",0";
    std::string expected = zeros + "\n" + rowOne + "\n";
    for (int i = 2; i < 100; ++i)
        expected += zeros + "\n";
    EXPECT_EQ(csv, expected);
}

} // namespace
} // namespace orlith::test
