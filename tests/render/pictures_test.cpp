// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "render/pictures/pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace orlith
{
namespace
{

// Shared across the tests of this file: the pictures are deterministic.
const TPictures& Pictures()
{
    static const TPictures pictures = MakePictures();
    return pictures;
}

int32_t Sum(TColor c)
{
    return c.R + c.G + c.B;
}

// Filled pixels of one sprite row: first and last non-black column and count.
struct RowRun
{
    int32_t first = -1;
    int32_t last = -1;
    int32_t count = 0;
};

RowRun FilledRun(const TRaster& sprite, int32_t row)
{
    RowRun run;
    for (int32_t x = 0; x < sprite.Width(); ++x)
    {
        if (sprite.Pixel(x, row) == ColorBlack)
            continue;
        if (run.first < 0)
            run.first = x;
        run.last = x;
        ++run.count;
    }
    return run;
}

// Within 'tolerance' levels on every channel.
testing::AssertionResult Near(TColor actual, TColor expected, int tolerance)
{
    if (std::abs(actual.R - expected.R) <= tolerance &&
        std::abs(actual.G - expected.G) <= tolerance &&
        std::abs(actual.B - expected.B) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "(" << int(actual.R) << "," << int(actual.G) << "," << int(actual.B)
           << ") is not within " << tolerance << " of (" << int(expected.R) << ","
           << int(expected.G) << "," << int(expected.B) << ")";
}

TEST(PicturesTest, SizesAndOpaqueness)
{
    const TPictures& p = Pictures();
    struct Expected
    {
        const TRaster* picture;
        int32_t width;
        int32_t height;
    };
    for (const Expected& e : {Expected{&p.Image2, 1024, 1024},
                              {&p.Image3, 220, 1000},
                              {&p.part1, 116, 356},
                              {&p.part2, 247, 597},
                              {&p.ch, 15, 15},
                              {&p.nch, 15, 15},
                              {&p.ch1, 15, 15},
                              {&p.ch2, 15, 15},
                              {&p.ch3, 15, 15},
                              {&p.ch4, 15, 15}})
    {
        EXPECT_EQ(e.picture->Width(), e.width);
        EXPECT_EQ(e.picture->Height(), e.height);
        EXPECT_FALSE(e.picture->TransparencyEnabled());
    }
}

TEST(PicturesTest, Image2IsAllBlack)
{
    const TRaster& image = Pictures().Image2;
    EXPECT_TRUE(std::all_of(image.Data(), image.Data() + image.Stride() * image.Height(),
                            [](uint8_t byte) { return byte == 0; }));
}

TEST(PicturesTest, PicturesAreTheSameOnEveryStart)
{
    const TPictures again = MakePictures();
    for (const auto member :
         {&TPictures::Image3, &TPictures::part1, &TPictures::part2, &TPictures::ch})
    {
        const TRaster& a = Pictures().*member;
        const TRaster& b = again.*member;
        EXPECT_TRUE(std::equal(a.Data(), a.Data() + a.Stride() * a.Height(), b.Data()));
    }
}

// part1: the filled width of every 20th row, and of its mirror row 355 - y.
struct LensRow
{
    int32_t row;
    int32_t width;
};

class LensOutlineTest : public testing::TestWithParam<LensRow>
{
};

TEST_P(LensOutlineTest, RowHasItsWidthCentredWithoutHoles)
{
    const TRaster& lens = Pictures().part1;
    for (const int32_t row : {GetParam().row, 355 - GetParam().row})
    {
        const RowRun run = FilledRun(lens, row);
        EXPECT_EQ(run.count, GetParam().width) << "row " << row;
        // One run, centred between columns 57 and 58: no black pixel inside.
        EXPECT_EQ(run.last - run.first + 1, run.count) << "row " << row;
        EXPECT_EQ(run.first + run.last, 115) << "row " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTwentiethRow, LensOutlineTest,
                         testing::Values(LensRow{0, 2}, LensRow{20, 28}, LensRow{40, 52},
                                         LensRow{60, 70}, LensRow{80, 86}, LensRow{100, 98},
                                         LensRow{120, 106}, LensRow{140, 114}, LensRow{160, 116},
                                         LensRow{180, 116}, LensRow{200, 116}, LensRow{220, 112},
                                         LensRow{240, 104}, LensRow{260, 94}, LensRow{280, 82},
                                         LensRow{300, 66}, LensRow{320, 46}, LensRow{340, 22}));

TEST(LensSpriteTest, FullWidthExactlyOnRows149To206AndTipsInTheMiddleColumns)
{
    const TRaster& lens = Pictures().part1;
    for (int32_t row = 0; row < 356; ++row)
    {
        const RowRun run = FilledRun(lens, row);
        EXPECT_EQ(run.count == 116, row >= 149 && row <= 206) << "row " << row;
        EXPECT_GT(run.count, 0) << "row " << row;
        EXPECT_EQ(run.last - run.first + 1, run.count) << "hole in row " << row;
    }
    for (const int32_t row : {0, 355})
    {
        EXPECT_EQ(FilledRun(lens, row).first, 57);
        EXPECT_EQ(FilledRun(lens, row).last, 58);
    }
}

TEST(LensSpriteTest, MirrorSymmetricAboutBothCentreLines)
{
    const TRaster& lens = Pictures().part1;
    for (int32_t y = 0; y < 356; ++y)
        for (int32_t x = 0; x < 116; ++x)
        {
            ASSERT_EQ(lens.Pixel(x, y), lens.Pixel(115 - x, y)) << x << "," << y;
            ASSERT_EQ(lens.Pixel(x, y), lens.Pixel(x, 355 - y)) << x << "," << y;
        }
}

TEST(LensSpriteTest, SampleColours)
{
    const TRaster& lens = Pictures().part1;
    // Deep red near the tips, brightest red on the middle rows' centre.
    EXPECT_TRUE(Near(lens.Pixel(57, 4), {128, 1, 1}, 2));
    EXPECT_TRUE(Near(lens.Pixel(58, 351), {128, 1, 1}, 2));
    EXPECT_EQ(lens.Pixel(57, 177), (TColor{156, 33, 22}));
    EXPECT_EQ(lens.Pixel(58, 178), (TColor{156, 33, 22}));
    // Orange a few columns in from each side of the middle rows.
    EXPECT_TRUE(Near(lens.Pixel(4, 177), {157, 63, 14}, 2));
    EXPECT_TRUE(Near(lens.Pixel(111, 178), {157, 63, 14}, 2));
    // Along the centre columns it brightens toward the middle.
    for (int32_t row = 10; row < 177; row += 10)
        EXPECT_LE(Sum(lens.Pixel(57, row)), Sum(lens.Pixel(57, row + 10))) << row;
}

// part2: the filled width of every 40th row.
struct CaveRow
{
    int32_t row;
    int32_t width;
};

class CaveOutlineTest : public testing::TestWithParam<CaveRow>
{
};

TEST_P(CaveOutlineTest, RowHasItsWidthCentredWithoutHoles)
{
    const RowRun run = FilledRun(Pictures().part2, GetParam().row);
    EXPECT_EQ(run.count, GetParam().width);
    EXPECT_EQ(run.last - run.first + 1, run.count);
    EXPECT_EQ(run.first + run.last, 246);
}

INSTANTIATE_TEST_SUITE_P(EveryFortiethRow, CaveOutlineTest,
                         testing::Values(CaveRow{0, 247}, CaveRow{40, 195}, CaveRow{80, 151},
                                         CaveRow{120, 117}, CaveRow{160, 89}, CaveRow{200, 69},
                                         CaveRow{240, 57}, CaveRow{280, 51}, CaveRow{320, 51},
                                         CaveRow{360, 59}, CaveRow{400, 71}, CaveRow{440, 91},
                                         CaveRow{480, 119}, CaveRow{520, 155}, CaveRow{560, 201}));

TEST(CaveSpriteTest, WaistFullRowsNoHolesAndSymmetry)
{
    const TRaster& cave = Pictures().part2;
    for (int32_t row = 0; row < 597; ++row)
    {
        const RowRun run = FilledRun(cave, row);
        EXPECT_EQ(run.last - run.first + 1, run.count) << "hole in row " << row;
        EXPECT_EQ(run.first + run.last, 246) << "row " << row;
        const bool waist = row >= 269 && row <= 327;
        EXPECT_EQ(run.count == 51, waist) << "row " << row;
        if (waist)
        {
            EXPECT_EQ(run.first, 98) << "row " << row;
        }
        for (int32_t x = 0; x < 247; ++x)
            ASSERT_EQ(cave.Pixel(x, row), cave.Pixel(246 - x, row)) << x << "," << row;
    }
    for (const int32_t row : {0, 1, 595, 596})
        EXPECT_EQ(FilledRun(cave, row).count, 247) << "row " << row;
}

TEST(CaveSpriteTest, SampleColours)
{
    const TRaster& cave = Pictures().part2;
    for (const int32_t row : {0, 596})
    {
        EXPECT_EQ(cave.Pixel(123, row), (TColor{29, 60, 139}));
        EXPECT_TRUE(Near(cave.Pixel(1, row), {41, 71, 153}, 2));
        EXPECT_TRUE(Near(cave.Pixel(245, row), {41, 71, 153}, 2));
    }
    EXPECT_EQ(cave.Pixel(123, 298), (TColor{68, 91, 168}));
    // A quarter of the way in from each edge of the waist (columns 98..148).
    EXPECT_TRUE(Near(cave.Pixel(98 + 12, 298), {70, 94, 171}, 1));
    EXPECT_TRUE(Near(cave.Pixel(148 - 12, 298), {70, 94, 171}, 1));
}

// In every row of both sprites the outermost filled pixels are darker than the
// rest of the row, and no filled pixel is exactly black.
class SpriteEdgeTest : public testing::TestWithParam<bool>
{
};

TEST_P(SpriteEdgeTest, OutermostPixelsAreDarkButNeverBlack)
{
    const TRaster& sprite = GetParam() ? Pictures().part1 : Pictures().part2;
    int32_t darkest = 255 * 3;
    for (int32_t row = 0; row < sprite.Height(); ++row)
    {
        const RowRun run = FilledRun(sprite, row);
        for (const int32_t edge : {run.first, run.last})
        {
            const TColor edgeColor = sprite.Pixel(edge, row);
            darkest = std::min(darkest, Sum(edgeColor));
            for (int32_t x = run.first + 1; x < run.last; ++x)
                ASSERT_LT(Sum(edgeColor), Sum(sprite.Pixel(x, row))) << x << "," << row;
        }
    }
    // Down to nearly black.
    EXPECT_LT(darkest, 40);
}

INSTANTIATE_TEST_SUITE_P(LensAndCave, SpriteEdgeTest, testing::Bool());

TEST(PanelBackgroundTest, ColumnsFallLinearlyWithFineNoise)
{
    const TRaster& panel = Pictures().Image3;
    struct Sample
    {
        int32_t column;
        TColor about;
    };
    for (const Sample& s : {Sample{0, {61, 77, 108}}, {110, {31, 60, 93}}, {219, {1, 44, 80}}})
    {
        long sum[3] = {0, 0, 0};
        for (int32_t y = 0; y < 1000; ++y)
        {
            const TColor c = panel.Pixel(s.column, y);
            sum[0] += c.R;
            sum[1] += c.G;
            sum[2] += c.B;
        }
        const TColor mean{static_cast<uint8_t>((sum[0] + 500) / 1000),
                          static_cast<uint8_t>((sum[1] + 500) / 1000),
                          static_cast<uint8_t>((sum[2] + 500) / 1000)};
        EXPECT_TRUE(Near(mean, s.about, 1)) << "column " << s.column;
    }
    for (int32_t x = 0; x < 220; ++x)
    {
        int lowest[3] = {255, 255, 255};
        int highest[3] = {0, 0, 0};
        for (int32_t y = 0; y < 1000; ++y)
        {
            const TColor c = panel.Pixel(x, y);
            const int channels[3] = {c.R, c.G, c.B};
            for (int k = 0; k < 3; ++k)
            {
                lowest[k] = std::min(lowest[k], channels[k]);
                highest[k] = std::max(highest[k], channels[k]);
            }
        }
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_LE(highest[k] - lowest[k], 3) << "column " << x;
            EXPECT_GE(highest[k] - lowest[k], 1) << "column " << x << " has no noise";
        }
    }
}

constexpr TColor Frame{112, 112, 112};
constexpr TColor White{255, 255, 255};

bool OnFrame(int32_t x, int32_t y)
{
    return x == 0 || y == 0 || x == 14 || y == 14;
}

TEST(ChoiceMarksTest, EmptyMarkIsAWhiteBoxInAGreyFrame)
{
    const TRaster& nch = Pictures().nch;
    for (int32_t y = 0; y < 15; ++y)
        for (int32_t x = 0; x < 15; ++x)
            EXPECT_EQ(nch.Pixel(x, y), OnFrame(x, y) ? Frame : White) << x << "," << y;
}

// The inner pixels of the ticked mark that belong to the stroke: darker than
// the middle grey.
std::vector<std::pair<int32_t, int32_t>> TickStroke(const TRaster& ch)
{
    std::vector<std::pair<int32_t, int32_t>> stroke;
    for (int32_t y = 1; y < 14; ++y)
        for (int32_t x = 1; x < 14; ++x)
            if (Sum(ch.Pixel(x, y)) < 3 * 128)
                stroke.emplace_back(x, y);
    return stroke;
}

TEST(ChoiceMarksTest, TickIsOneStrokeDownFromTheLeftAndUpToTheTopRight)
{
    const TRaster& ch = Pictures().ch;
    const auto stroke = TickStroke(ch);
    ASSERT_GE(stroke.size(), 20u);

    // One piece: every stroke pixel is reached from the first through
    // neighbours (diagonals included).
    std::vector<bool> reached(stroke.size(), false);
    std::vector<std::size_t> open{0};
    reached[0] = true;
    while (!open.empty())
    {
        const auto [x, y] = stroke[open.back()];
        open.pop_back();
        for (std::size_t i = 0; i < stroke.size(); ++i)
            if (!reached[i] && std::abs(stroke[i].first - x) <= 1 &&
                std::abs(stroke[i].second - y) <= 1)
            {
                reached[i] = true;
                open.push_back(i);
            }
    }
    EXPECT_TRUE(std::all_of(reached.begin(), reached.end(), [](bool r) { return r; }));

    // A tick: its lowest point left of the middle, a short arm reaching the
    // left side, a long one reaching the top right.
    const auto lowest = *std::max_element(stroke.begin(), stroke.end(),
                                          [](auto a, auto b) { return a.second < b.second; });
    EXPECT_LT(lowest.first, 7);
    EXPECT_GE(lowest.second, 9);
    EXPECT_TRUE(std::any_of(stroke.begin(), stroke.end(),
                            [](auto p) { return p.first <= 2 && p.second >= 5 && p.second <= 8; }));
    EXPECT_TRUE(std::any_of(stroke.begin(), stroke.end(),
                            [](auto p) { return p.first >= 10 && p.second <= 4; }));
}

TEST(ChoiceMarksTest, TickIsWarmGreyOnWhiteInTheGreyFrame)
{
    const TRaster& ch = Pictures().ch;
    const auto stroke = TickStroke(ch);
    int32_t darkestSum = 3 * 255;
    TColor darkest = White;
    for (int32_t y = 0; y < 15; ++y)
        for (int32_t x = 0; x < 15; ++x)
        {
            const TColor c = ch.Pixel(x, y);
            if (OnFrame(x, y))
            {
                EXPECT_EQ(c, Frame) << x << "," << y;
                continue;
            }
            const int spread = std::max({c.R, c.G, c.B}) - std::min({c.R, c.G, c.B});
            EXPECT_LE(spread, 3) << x << "," << y;
            // Away from the stroke the box stays white; only the two pixels
            // along its edge are shaded.
            const bool nearStroke = std::any_of(
                stroke.begin(), stroke.end(),
                [&](auto p) { return std::abs(p.first - x) <= 2 && std::abs(p.second - y) <= 2; });
            if (!nearStroke)
            {
                EXPECT_EQ(c, White) << x << "," << y;
            }
            if (Sum(c) < darkestSum)
            {
                darkestSum = Sum(c);
                darkest = c;
            }
        }
    EXPECT_EQ(darkest, (TColor{55, 52, 53}));
}

TEST(ChoiceMarksTest, VisibleMarksStartAsTheEmptyMark)
{
    const TPictures& p = Pictures();
    for (const TRaster* mark : {&p.ch1, &p.ch2, &p.ch3, &p.ch4})
        EXPECT_TRUE(
            std::equal(mark->Data(), mark->Data() + mark->Stride() * mark->Height(), p.nch.Data()));
}

} // namespace
} // namespace orlith
