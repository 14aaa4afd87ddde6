// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The file formats of the field picture, chosen by the file name's extension.

#include <filesystem>
#include <optional>

namespace orlith
{

enum class TPictureFormat
{
    Bmp,
    Png,
};

// Bmp for a name ending in .bmp, Png for .png, in any letter case; nothing
// otherwise.
std::optional<TPictureFormat> PictureFormatOf(const std::filesystem::path& file);

} // namespace orlith
