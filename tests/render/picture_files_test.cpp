// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "render/picture_files.h"
#include "tests/support/file_size_limit.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <stb/stb_image.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace orlith
{
namespace
{

uint32_t ReadLE32(const std::vector<uint8_t>& bytes, std::size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t{bytes[at + 3]} << 24;
}

uint16_t ReadLE16(const std::vector<uint8_t>& bytes, std::size_t at)
{
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A picture whose every pixel differs from its neighbours.
TRaster Pattern(int32_t width, int32_t height)
{
    TRaster picture(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            picture.SetPixel(x, y,
                             {static_cast<uint8_t>(x * 7 + y), static_cast<uint8_t>(y * 13 + 5),
                              static_cast<uint8_t>(x ^ y)});
    return picture;
}

class PictureFilesTest : public testing::Test
{
  protected:
    PictureFilesTest()
    {
        // One folder per test, unique even when several builds run the tests
        // at once; parametrised test names hold '/', which is replaced.
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "_" + test->name();
        std::replace(name.begin(), name.end(), '/', '_');
        directory = std::filesystem::temp_directory_path() /
                    ("orlith_" + name + "_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(directory);
    }
    ~PictureFilesTest() override { std::filesystem::remove_all(directory); }

    std::filesystem::path directory;
};

struct BitmapSize
{
    int32_t width;
    int32_t height;
};

class BitmapReadBackTest : public PictureFilesTest, public testing::WithParamInterface<BitmapSize>
{
};

TEST_P(BitmapReadBackTest, TwentyFourBitsBottomUpRowsPaddedToFourBytes)
{
    const auto [width, height] = GetParam();
    const TRaster picture = Pattern(width, height);
    const std::filesystem::path path = directory / "shot.bmp";
    const TSaveResult result = SaveBitmap(picture, path);
    ASSERT_TRUE(result.Saved) << result.Error;

    const std::vector<uint8_t> bytes = ReadFile(path);
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    ASSERT_EQ(bytes.size(), 54 + rowBytes * height);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(ReadLE32(bytes, 2), bytes.size());
    EXPECT_EQ(ReadLE32(bytes, 10), 54u); // pixel data offset
    EXPECT_EQ(ReadLE32(bytes, 14), 40u); // BITMAPINFOHEADER
    EXPECT_EQ(static_cast<int32_t>(ReadLE32(bytes, 18)), width);
    EXPECT_EQ(static_cast<int32_t>(ReadLE32(bytes, 22)), height); // positive: bottom-up
    EXPECT_EQ(ReadLE16(bytes, 26), 1);                            // planes
    EXPECT_EQ(ReadLE16(bytes, 28), 24);                           // bits per pixel
    EXPECT_EQ(ReadLE32(bytes, 30), 0u);                           // no compression
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const std::size_t at = 54 + static_cast<std::size_t>(height - 1 - y) * rowBytes + x * 3;
            const TColor expected = picture.Pixel(x, y);
            ASSERT_EQ((TColor{bytes[at + 2], bytes[at + 1], bytes[at]}), expected) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BitmapReadBackTest,
                         testing::Values(BitmapSize{1000, 1000}, BitmapSize{5, 3},
                                         BitmapSize{2, 7}));

TEST_F(PictureFilesTest, PngDecodesToTheSamePixels)
{
    const TRaster picture = Pattern(37, 21);
    const std::filesystem::path path = directory / "field.png";
    const TSaveResult result = SavePng(picture, path);
    ASSERT_TRUE(result.Saved) << result.Error;

    const std::vector<uint8_t> bytes = ReadFile(path);
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* decoded = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width,
                                             &height, &channels, 3);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(width, 37);
    EXPECT_EQ(height, 21);
    EXPECT_EQ(channels, 3);
    EXPECT_TRUE(
        std::equal(picture.Data(), picture.Data() + picture.Stride() * picture.Height(), decoded));
    stbi_image_free(decoded);
}

TEST_F(PictureFilesTest, RgbaPngKeepsAlpha)
{
    const std::vector<uint8_t> pixels{10, 20, 30, 0, 40, 50, 60, 128, 70, 80, 90, 255};
    const std::vector<uint8_t> bytes = EncodePng(pixels, 3, 1, 4);
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* decoded = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width,
                                             &height, &channels, 4);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(channels, 4);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), decoded));
    stbi_image_free(decoded);
    EXPECT_THROW(EncodePng(pixels, 2, 1, 4), std::invalid_argument);
}

TEST_F(PictureFilesTest, MissingFolderIsReportedWithTheSystemsText)
{
    const std::filesystem::path path = directory / "no such folder" / "shot.bmp";
    const TSaveResult result = SaveBitmap(Pattern(4, 4), path);
    EXPECT_FALSE(result.Saved);
    EXPECT_EQ(result.Error, std::generic_category().message(ENOENT));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(PictureFilesTest, FolderInsteadOfAFileIsReported)
{
    const TSaveResult result = SavePng(Pattern(4, 4), directory);
    EXPECT_FALSE(result.Saved);
    EXPECT_EQ(result.Error, std::generic_category().message(EISDIR));
}

TEST_F(PictureFilesTest, FullDiskIsReportedNotClaimedAsSaved)
{
    // Linux's /dev/full accepts the open and fails every write with ENOSPC,
    // here only when the buffered bytes are flushed.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this system";
    const TSaveResult result = SaveBitmap(Pattern(1000, 1000), "/dev/full");
    EXPECT_FALSE(result.Saved);
    EXPECT_EQ(result.Error, std::generic_category().message(ENOSPC));

    const std::vector<uint8_t> small{1, 2, 3};
    const TSaveResult flushed = WriteFileBytes("/dev/full", small);
    EXPECT_FALSE(flushed.Saved);
    EXPECT_EQ(flushed.Error, std::generic_category().message(ENOSPC));
}

// A picture that does not fit (a full disk) leaves the earlier file byte for
// byte, and nothing cut short beside it.
TEST_F(PictureFilesTest, AFullDiskKeepsTheEarlierPictureWhole)
{
    const std::filesystem::path path = directory / "shot.bmp";
    ASSERT_TRUE(SaveBitmap(Pattern(40, 40), path).Saved);
    const std::vector<uint8_t> earlier = ReadFile(path);

    TSaveResult result;
    {
        const test::TFileSizeLimit limit(100000);
        result = SaveBitmap(Pattern(1000, 1000), path);
    }

    EXPECT_FALSE(result.Saved);
    EXPECT_EQ(result.Error, std::generic_category().message(EFBIG));
    EXPECT_EQ(ReadFile(path), earlier);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory),
                            std::filesystem::directory_iterator()),
              1);
}

// No write permission bit: the file is protected on purpose, also from root.
TEST_F(PictureFilesTest, AWriteProtectedPictureIsNotReplaced)
{
    const std::filesystem::path path = directory / "kept.png";
    ASSERT_TRUE(SavePng(Pattern(4, 4), path).Saved);
    const std::vector<uint8_t> earlier = ReadFile(path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);

    const TSaveResult result = SavePng(Pattern(9, 9), path);

    EXPECT_FALSE(result.Saved);
    EXPECT_EQ(result.Error, std::generic_category().message(EACCES));
    EXPECT_EQ(ReadFile(path), earlier);
}

// A FIFO that nobody reads would keep the save waiting for ever.
TEST_F(PictureFilesTest, AFifoWithoutAReaderIsRefusedAtOnce)
{
    const std::filesystem::path fifo = directory / "pictures";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    const TSaveResult result = SaveBitmap(Pattern(4, 4), fifo);

    EXPECT_FALSE(result.Saved);
    EXPECT_EQ(result.Error, std::generic_category().message(ENXIO));
}

TEST_F(PictureFilesTest, SavedFileHoldsExactlyTheEncodedBytes)
{
    const TRaster picture = Pattern(9, 4);
    const std::filesystem::path path = directory / "again.bmp";
    ASSERT_TRUE(WriteFileBytes(path, std::vector<uint8_t>(5000, 7)).Saved);
    ASSERT_TRUE(SaveBitmap(picture, path).Saved); // replaces the longer file
    EXPECT_EQ(ReadFile(path), EncodeBitmap(picture));
}

} // namespace
} // namespace orlith
