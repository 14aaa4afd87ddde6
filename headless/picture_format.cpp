// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "headless/picture_format.h"

#include "store/file_extension.h"

namespace orlith
{

// Picks the picture format from the extension in lower case, so PLOT.PNG gives Png, while an
// unknown or absent extension gives nullopt.
std::optional<TPictureFormat> PictureFormatOf(const std::filesystem::path& file)
{
    const std::string extension = LowerCaseExtension(file);
    if (extension == ".bmp")
        return TPictureFormat::Bmp;
    if (extension == ".png")
        return TPictureFormat::Png;
    return std::nullopt;
}

} // namespace orlith
