// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The extension of a file name in lower case (".png" for "Field.PNG"), by
// which the programs choose the format of a picture or video file.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

namespace orlith
{

inline std::string LowerCaseExtension(const std::filesystem::path& file)
{
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

} // namespace orlith
