// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "video/video_format.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace orlith
{

std::optional<TVideoFormat> VideoFormatOf(const std::filesystem::path& file)
{
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".mp4")
        return TVideoFormat::Mp4H264;
    if (extension == ".webm")
        return TVideoFormat::WebmVp9;
    return std::nullopt;
}

} // namespace orlith
