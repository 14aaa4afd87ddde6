// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The vector gathering leaves, on every vector unit, the band lists and the
// last-drawn pixels that projecting and gathering the points one by one
// leaves: points that stay and points that leave, on every band's edge, off
// every side of the picture and at the ends of the 32-bit range, grey levels
// beyond a byte, a flip height other than the picture's, and points whose
// pixel only the exact projection can tell.

#include "render/gather_kernel.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <hwy/targets.h>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace orlith
{
namespace
{

constexpr int32_t Bands = 8;
constexpr int32_t Points = 333; // several vectors on every unit, and a rest

struct Picture
{
    uint32_t Width;
    uint32_t Height;
    uint32_t FlipHeight;
};

void PrintTo(const Picture& picture, std::ostream* out)
{
    *out << picture.Width << " x " << picture.Height << ", flipped by " << picture.FlipHeight;
}

// Band lists with room for one entry per point, no more, so that a vector
// stored past a list's room shows under the address sanitizer.
struct Lists
{
    Lists()
    {
        for (std::size_t b = 0; b < Bands; ++b)
        {
            Entries[b].assign(Points, 0);
            Starts[b] = Entries[b].data();
        }
    }
    TBandLists View() { return {Starts.data(), Counts.data()}; }
    std::vector<uint32_t> Band(std::size_t b) const
    {
        return {Entries[b].begin(), Entries[b].begin() + Counts[b]};
    }

    std::array<std::vector<uint32_t>, Bands> Entries;
    std::array<uint32_t*, Bands> Starts{};
    std::array<int32_t, Bands> Counts{};
};

// The point-by-point rule: a pixel (x, y) is written at row flip - 1 - y of
// band row * Bands / height, as entry (row * width + x) << 8 | level, when
// 0 <= y < flip and the pixel lies in the picture.
void AddOne(const Picture& picture, std::array<std::vector<uint32_t>, Bands>& bands, int32_t x,
            int32_t y, int32_t z, bool draw)
{
    const int64_t row = int64_t{picture.FlipHeight} - 1 - y;
    if (y < 0 || y >= int64_t{picture.FlipHeight} || x < 0 || x >= int64_t{picture.Width} ||
        row >= int64_t{picture.Height})
        return;
    const auto pixel = static_cast<uint32_t>(row * picture.Width + x);
    bands[static_cast<std::size_t>(row * Bands / picture.Height)].push_back(
        pixel << 8 | (draw ? static_cast<uint8_t>(z) : 0));
}

class GatherKernelTest : public testing::TestWithParam<Picture>
{
};

TEST_P(GatherKernelTest, SameListsAndPixelsAsPointByPoint)
{
    const Picture picture = GetParam();
    constexpr int32_t Low = std::numeric_limits<int32_t>::min();
    constexpr int32_t High = std::numeric_limits<int32_t>::max();
    const auto w = static_cast<int32_t>(picture.Width);
    const auto flip = static_cast<int32_t>(picture.FlipHeight);
    // Coordinates on and beside every edge, and some inside.
    const std::vector<int32_t> xs = {0, 1, w / 2, w - 1, w, -1, Low, High};
    const std::vector<int32_t> ys = {0, 1, flip / 2, flip - 1, flip, -1, Low, High};
    const std::vector<int32_t> zs = {0, 7, 255, 256, 511, -1, Low, High};

    std::array<uint32_t, Bands + 1> starts{};
    for (uint32_t b = 0; b <= Bands; ++b)
        starts[b] = (b * picture.Height + Bands - 1) / Bands;

    std::mt19937 random(7);
    const auto pick = [&](const std::vector<int32_t>& values, int32_t span)
    {
        // Half from the table, half anywhere near the picture.
        if (random() % 2 == 0)
            return values[random() % values.size()];
        return static_cast<int32_t>(random() % static_cast<uint32_t>(span + 4)) - 2;
    };
    std::vector<int32_t> nowX(Points), nowY(Points), nowZ(Points);
    std::vector<int32_t> oldX(Points), oldY(Points), oldZ(Points);
    for (std::size_t i = 0; i < Points; ++i)
    {
        nowX[i] = pick(xs, w);
        nowY[i] = pick(ys, flip);
        nowZ[i] = pick(zs, 300);
        // A third stay on their pixel, others change one coordinate or all.
        const auto change = random() % 5;
        oldX[i] = change == 1 || change == 4 ? pick(xs, w) : nowX[i];
        oldY[i] = change == 2 || change == 4 ? pick(ys, flip) : nowY[i];
        oldZ[i] = change == 3 || change == 4 ? pick(zs, 300) : nowZ[i];
    }
    // The coordinates, at a scale of one pixel a unit: most halfway between
    // two integers, so the estimate is sure of its pixel; every seventh on
    // the integer above (below, for negative pixels), where an estimate is
    // unsure and would truncate to the wrong pixel, so the exact projection
    // must settle it. The pixels at the ends of the 32-bit range lie beyond
    // what an estimate may settle.
    const auto coordinate = [](int32_t pixel, bool edge)
    {
        const double side = pixel < 0 ? -1.0 : 1.0;
        return pixel + side * (edge ? 1.0 : 0.5);
    };
    std::vector<double> coordX(Points), coordY(Points), coordZ(Points);
    for (std::size_t i = 0; i < Points; ++i)
    {
        const bool edge = i % 7 == 3;
        coordX[i] = coordinate(nowX[i], edge);
        coordY[i] = coordinate(nowY[i], edge && i % 2 == 0);
        coordZ[i] = coordinate(nowZ[i], edge && i % 2 == 1);
    }
    struct Exact
    {
        const std::vector<int32_t>* X;
        const std::vector<int32_t>* Y;
        const std::vector<int32_t>* Z;
        int32_t Calls = 0;
    } exact{&nowX, &nowY, &nowZ};
    const auto projectExactly =
        [](const void* context, int32_t index, int32_t& pixX, int32_t& pixY, int32_t& pixZ)
    {
        auto& pixels = *static_cast<Exact*>(const_cast<void*>(context));
        const auto i = static_cast<std::size_t>(index);
        pixX = (*pixels.X)[i];
        pixY = (*pixels.Y)[i];
        pixZ = (*pixels.Z)[i];
        ++pixels.Calls;
    };

    const std::vector<int64_t> targets = hwy::SupportedAndGeneratedTargets();
    ASSERT_FALSE(targets.empty());
    for (const int64_t target : targets)
    {
        SCOPED_TRACE(hwy::TargetName(target));
        hwy::SetSupportedTargetsForTest(target);
        std::vector<int32_t> pixX = oldX, pixY = oldY, pixZ = oldZ;
        Lists erases, draws;
        exact.Calls = 0;
        const TGatherPass pass{coordX.data(),
                               coordY.data(),
                               coordZ.data(),
                               1.0,
                               1.0,
                               1.0,
                               projectExactly,
                               &exact,
                               pixX.data(),
                               pixY.data(),
                               pixZ.data(),
                               Points,
                               picture.Width,
                               picture.Height,
                               picture.FlipHeight,
                               starts.data(),
                               Bands,
                               erases.View(),
                               draws.View()};
        const int32_t done = GatherPixels(pass);
        // All but fewer than a vector (at most 64 lanes), or none where the
        // lanes are emulated.
        if (target == HWY_EMU128 || target == HWY_SCALAR)
            ASSERT_EQ(done, 0);
        else
            ASSERT_GT(done, Points - 64);
        ASSERT_LE(done, Points);
        // The unsure points, about one in seven and those at the ends of the
        // range, are projected exactly, and only they.
        if (done > 0)
        {
            EXPECT_GT(exact.Calls, done / 10);
            EXPECT_LT(exact.Calls, done / 2);
        }

        std::array<std::vector<uint32_t>, Bands> expectedErases, expectedDraws;
        for (std::size_t i = 0; i < static_cast<std::size_t>(done); ++i)
        {
            if (nowX[i] != oldX[i] || nowY[i] != oldY[i] || nowZ[i] != oldZ[i])
                AddOne(picture, expectedErases, oldX[i], oldY[i], 0, false);
            AddOne(picture, expectedDraws, nowX[i], nowY[i], nowZ[i], true);
        }
        for (std::size_t b = 0; b < Bands; ++b)
        {
            SCOPED_TRACE("band " + std::to_string(b));
            EXPECT_EQ(erases.Band(b), expectedErases[b]);
            EXPECT_EQ(draws.Band(b), expectedDraws[b]);
        }
        // The gathered points keep their new pixels; the rest is the caller's.
        for (std::size_t i = 0; i < Points; ++i)
        {
            const bool gathered = i < static_cast<std::size_t>(done);
            EXPECT_EQ(pixX[i], gathered ? nowX[i] : oldX[i]) << i;
            EXPECT_EQ(pixY[i], gathered ? nowY[i] : oldY[i]) << i;
            EXPECT_EQ(pixZ[i], gathered ? nowZ[i] : oldZ[i]) << i;
        }
    }
    hwy::SetSupportedTargetsForTest(0);
}

// The field's picture; a small one whose rows do not divide into the bands;
// and flip heights beyond and within the picture's, so that the flip and the
// picture's bounds are told apart.
INSTANTIATE_TEST_SUITE_P(Pictures, GatherKernelTest,
                         testing::Values(Picture{1000, 1000, 1000}, Picture{37, 23, 23},
                                         Picture{37, 23, 30}, Picture{37, 23, 17}));

} // namespace
} // namespace orlith
