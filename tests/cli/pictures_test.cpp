// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "tests/support/bitmap_file.h"
#include "tool_test.h"

#include <memory>
#include <ostream>
#include <stb/stb_image.h>

namespace orlith::test
{
namespace
{

struct TDecoded
{
    int Width = 0;
    int Height = 0;
    int Channels = 0;
    std::string Pixels;
};

TDecoded Decode(const std::string& bytes)
{
    TDecoded picture;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(data, static_cast<int>(bytes.size()), &picture.Width, &picture.Height,
                              &picture.Channels, 0),
        stbi_image_free);
    if (pixels)
        picture.Pixels.assign(reinterpret_cast<const char*>(pixels.get()),
                              static_cast<std::size_t>(picture.Width) * picture.Height *
                                  picture.Channels);
    return picture;
}

// A picture file name and what the file must be.
struct TPictureCase
{
    const char* FileName;
    bool Png;
};

void PrintTo(const TPictureCase& c, std::ostream* out)
{
    *out << c.FileName;
}

class CliShot : public ToolTest, public ::testing::WithParamInterface<TPictureCase>
{
};

TEST_P(CliShot, WritesA1000By1000PictureWith24BitColour)
{
    const TPictureCase& c = GetParam();
    const TToolResult result =
        Run({"--cycles", "25", "--seed", "31", "--quiet", "--shot", File(c.FileName).string()});
    ASSERT_EQ(result.ExitStatus, 0) << result.Err;
    const std::string bytes = FileText(c.FileName);
    ASSERT_GT(bytes.size(), 33u);

    if (c.Png)
    {
        EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
        EXPECT_EQ(bytes.substr(12, 4), "IHDR");
        EXPECT_EQ(static_cast<unsigned char>(bytes[24]), 8u) << "bit depth";
        EXPECT_EQ(static_cast<unsigned char>(bytes[25]), 2u) << "colour type RGB";
    }
    else
    {
        const std::optional<TRaster> bitmap = ReadBitmapFile(bytes);
        ASSERT_TRUE(bitmap.has_value()) << "not a 24-bit uncompressed bitmap";
        EXPECT_EQ(bitmap->Width(), 1000);
        EXPECT_EQ(bitmap->Height(), 1000);
    }
    const TDecoded picture = Decode(bytes);
    EXPECT_EQ(picture.Width, 1000);
    EXPECT_EQ(picture.Height, 1000);
    EXPECT_EQ(picture.Channels, 3);
}

INSTANTIATE_TEST_SUITE_P(Cli, CliShot,
                         ::testing::Values(TPictureCase{"field.bmp", false},
                                           TPictureCase{"field.png", true},
                                           TPictureCase{"FIELD.BMP", false},
                                           TPictureCase{"Field.Png", true}));

using CliPictures = ToolTest;

// The same run saved in both formats shows the same field: the granule and
// flux colours on black, with the positron's lens sprite. The picture is
// redrawn after the last cycle: every flux point shows where the dump says it
// is, seven cycles (1.4 pixels) after the last redraw of the run.
TEST_F(CliPictures, BmpAndPngOfOneRunShowTheFinalState)
{
    const std::vector<std::string> run{"--cycles", "29", "--seed", "31", "--quiet"};
    for (const char* name : {"same.bmp", "same.png", "again.png"})
    {
        std::vector<std::string> arguments = run;
        arguments.insert(arguments.end(), {"--shot", File(name).string(), "--dump",
                                           File(std::string(name) + ".csv").string()});
        ASSERT_EQ(Run(arguments).ExitStatus, 0);
    }
    EXPECT_TRUE(FileText("same.png") == FileText("again.png"));

    const TDecoded bmp = Decode(FileText("same.bmp"));
    const TDecoded png = Decode(FileText("same.png"));
    ASSERT_EQ(bmp.Pixels.size(), 3000000u);
    EXPECT_TRUE(bmp.Pixels == png.Pixels);

    std::size_t granules = 0;
    std::size_t flux = 0;
    for (std::size_t i = 0; i < png.Pixels.size(); i += 3)
    {
        const auto r = static_cast<unsigned char>(png.Pixels[i]);
        const auto g = static_cast<unsigned char>(png.Pixels[i + 1]);
        const auto b = static_cast<unsigned char>(png.Pixels[i + 2]);
        granules += r == 139 && g == 139 && b == 172;
        flux += r == 223 && g == 223 && b == 64;
    }
    EXPECT_GT(granules, 15000u);
    EXPECT_EQ(flux, 500u);

    for (const std::string& line : Lines(FileText("same.png.csv")))
    {
        const std::vector<std::string> fields = Fields(line);
        if (fields.at(0) != "flux")
            continue;
        // The projection of the renderer: 999 * coordinate / 10 in extended
        // precision, truncated, rows counted from the bottom.
        const auto column = static_cast<std::size_t>(999.0L * std::stod(fields.at(2)) / 10.0L);
        const auto row = 999 - static_cast<std::size_t>(999.0L * std::stod(fields.at(3)) / 10.0L);
        const std::size_t at = (row * 1000 + column) * 3;
        EXPECT_EQ(png.Pixels.substr(at, 3), "\xDF\xDF\x40") << line;
    }
}

} // namespace
} // namespace orlith::test
