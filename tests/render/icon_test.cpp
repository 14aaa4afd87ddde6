// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "render/pictures/icon.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <vector>

namespace orlith
{
namespace
{

// Checks the icon as raw pixels for each size in IconSizes, then packed with all sizes into one
// ICO file. The pixel test samples the ground between the four discs and the centres of the discs.
// The file test walks header, directory and images by byte offset and compares them with the
// images that went in, reading size 256 as PNG and the others as bitmaps. The helpers do not check
// their offsets, so sizes are asserted before bytes are read.
struct Rgba
{
    int r, g, b, a;
};

// Pixels lie row by row from the top, four bytes each: in an icon of size 16, (1, 2) starts at (2
// * 16 + 1) * 4 = 132.
Rgba At(const TIconImage& icon, int32_t x, int32_t y)
{
    const uint8_t* p = &icon.Rgba[(static_cast<std::size_t>(y) * icon.Size + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// The top byte is widened before its shift, because 128 or more shifted by 24 does not fit a
// signed int.
uint32_t ReadLE32(const std::vector<uint8_t>& bytes, std::size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t{bytes[at + 3]} << 24;
}

uint16_t ReadLE16(const std::vector<uint8_t>& bytes, std::size_t at)
{
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

class IconSizeTest : public testing::TestWithParam<int32_t>
{
};

TEST_P(IconSizeTest, FourLavenderBlueDiscsOnATransparentGround)
{
    const int32_t size = GetParam();
    const TIconImage icon = MakeIcon(size);
    ASSERT_EQ(icon.Size, size);
    ASSERT_EQ(icon.Rgba.size(), static_cast<std::size_t>(size) * size * 4);
    const int32_t last = size - 1;
    const int32_t middle = size / 2;
    // Corners, the centre and the middles of the edges lie between the discs.
    for (const auto& [x, y] : {std::pair{0, 0},
                               {last, 0},
                               {0, last},
                               {last, last},
                               {middle, middle},
                               {middle, 0},
                               {0, middle}})
        EXPECT_EQ(At(icon, x, y).a, 0) << x << "," << y;
    // The centre of each disc is opaque and lavender blue: blue above red and
    // green, red and green close together.
    const int32_t near = size * 27 / 100;
    // Integer division truncates: size 256 gives 69 and 186, which mirror each other as 69 + 186 =
    // 255.
    const int32_t far = size * 73 / 100;
    for (const auto& [x, y] : {std::pair{near, near}, {far, near}, {near, far}, {far, far}})
    {
        const Rgba c = At(icon, x, y);
        EXPECT_EQ(c.a, 255) << x << "," << y;
        EXPECT_GT(c.b, c.r + 30) << x << "," << y;
        EXPECT_LE(std::abs(c.r - c.g), 20) << x << "," << y;
        EXPECT_GT(c.b, 150) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, IconSizeTest, testing::ValuesIn(IconSizes));

TEST(IconFileTest, IcoDirectoryPointsAtPngAndBitmapImages)
{
    std::vector<TIconImage> images;
    for (const int32_t size : IconSizes)
        images.push_back(MakeIcon(size));
    const std::vector<uint8_t> ico = EncodeIco(images);

    ASSERT_GE(ico.size(), 6u + 16u * images.size());
    EXPECT_EQ(ReadLE16(ico, 0), 0);
    EXPECT_EQ(ReadLE16(ico, 2), 1);
    ASSERT_EQ(ReadLE16(ico, 4), images.size());
    // The images follow the 6-byte header and the 16-byte entries without gaps, so each offset is
    // the sum of all that came before.
    std::size_t expectedOffset = 6 + 16 * images.size();
    for (std::size_t i = 0; i < images.size(); ++i)
    {
        const std::size_t entry = 6 + 16 * i;
        const int32_t size = images[i].Size;
        // The directory has one byte for each side, so 256 is written as 0.
        EXPECT_EQ(ico[entry], size == 256 ? 0 : size);
        EXPECT_EQ(ico[entry + 1], size == 256 ? 0 : size);
        EXPECT_EQ(ReadLE16(ico, entry + 4), 1);
        EXPECT_EQ(ReadLE16(ico, entry + 6), 32);
        const uint32_t bytes = ReadLE32(ico, entry + 8);
        const uint32_t offset = ReadLE32(ico, entry + 12);
        EXPECT_EQ(offset, expectedOffset);
        ASSERT_LE(offset + bytes, ico.size());
        expectedOffset += bytes;

        if (size == 256)
        {
            int width = 0;
            int height = 0;
            int channels = 0;
            // Asking for 4 channels fixes the layout of the decoded pixels, while channels reports
            // what the PNG itself holds; 4 there proves that alpha was stored.
            stbi_uc* decoded = stbi_load_from_memory(&ico[offset], static_cast<int>(bytes), &width,
                                                     &height, &channels, 4);
            ASSERT_NE(decoded, nullptr);
            EXPECT_EQ(width, 256);
            EXPECT_EQ(channels, 4);
            EXPECT_TRUE(std::equal(images[i].Rgba.begin(), images[i].Rgba.end(), decoded));
            stbi_image_free(decoded);
            continue;
        }
        // The mask has one bit per pixel, and its rows are padded to 32 bits: a width of 48 gives
        // 79 / 32 = 2 words, or 8 bytes.
        const uint32_t maskStride = (static_cast<uint32_t>(size) + 31) / 32 * 4;
        EXPECT_EQ(bytes, 40 + static_cast<uint32_t>(size * size * 4) + maskStride * size);
        EXPECT_EQ(ReadLE32(ico, offset), 40u);
        EXPECT_EQ(ReadLE32(ico, offset + 4), static_cast<uint32_t>(size));
        // The header's height counts the colour rows and the mask rows together.
        EXPECT_EQ(ReadLE32(ico, offset + 8), static_cast<uint32_t>(2 * size));
        EXPECT_EQ(ReadLE16(ico, offset + 14), 32);
        // The bottom-left pixel comes first, as blue, green, red, alpha; the
        // mask marks the transparent corner.
        const Rgba corner = At(images[i], 0, size - 1);
        EXPECT_EQ(ico[offset + 40 + 3], corner.a);
        // Rows are stored from the bottom, so image row size - 1 - x is file row x, and x serves
        // as both row and column below. For size 32, x is 8 and the pixel's index is 8 * 32 + 8 =
        // 264.
        const int32_t x = size * 27 / 100;
        const Rgba disc = At(images[i], x, size - 1 - x);
        const std::size_t pixel = offset + 40 + (static_cast<std::size_t>(x) * size + x) * 4;
        EXPECT_EQ(ico[pixel], disc.b);
        EXPECT_EQ(ico[pixel + 1], disc.g);
        EXPECT_EQ(ico[pixel + 2], disc.r);
        EXPECT_EQ(ico[pixel + 3], disc.a);
        // The mask follows the colour pixels, and the highest bit of its first byte belongs to the
        // leftmost pixel.
        const std::size_t mask = offset + 40 + static_cast<std::size_t>(size) * size * 4;
        EXPECT_EQ(ico[mask] & 0x80, 0x80); // bottom-left corner transparent
    }
    // The last image ends where the file ends, with no bytes left over.
    EXPECT_EQ(expectedOffset, ico.size());
}

} // namespace
} // namespace orlith
