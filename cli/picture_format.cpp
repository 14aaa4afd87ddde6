// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "cli/picture_format.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace orlith
{

std::optional<TPictureFormat> PictureFormatOf(const std::filesystem::path& file)
{
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".bmp")
        return TPictureFormat::Bmp;
    if (extension == ".png")
        return TPictureFormat::Png;
    return std::nullopt;
}

} // namespace orlith
