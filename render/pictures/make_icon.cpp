// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// Build step: draws the application icon and writes it into the directory
// given as the only argument, as orlith-<size>.png for each size and as
// orlith.ico holding all sizes.

#include "render/picture_files.h"
#include "render/pictures/icon.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

bool Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    const orlith::TSaveResult result = orlith::WriteFileBytes(path, bytes);
    if (!result.Saved)
        std::fprintf(stderr, "orlith_make_icon: cannot write %s: %s\n", path.string().c_str(),
                     result.Error.c_str());
    return result.Saved;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: orlith_make_icon <output directory>\n");
        return 2;
    }
    const std::filesystem::path directory = argv[1];

    std::vector<orlith::TIconImage> images;
    bool written = true;
    for (const int32_t size : orlith::IconSizes)
    {
        images.push_back(orlith::MakeIcon(size));
        const orlith::TIconImage& image = images.back();
        written = Write(directory / ("orlith-" + std::to_string(size) + ".png"),
                        orlith::EncodePng(image.Rgba, size, size, 4)) &&
                  written;
    }
    written = Write(directory / "orlith.ico", orlith::EncodeIco(images)) && written;
    return written ? 0 : 1;
}
