// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "video/video_format.h"

#include "store/file_extension.h"

namespace orlith
{

// The whole extension is compared, dot included, so "run.MP4" gives Mp4H264, while "mp4" alone or
// "run.mp4.part" matches neither and gives nothing.
std::optional<TVideoFormat> VideoFormatOf(const std::filesystem::path& file)
{
    const std::string extension = LowerCaseExtension(file);
    if (extension == ".mp4")
        return TVideoFormat::Mp4H264;
    if (extension == ".webm")
        return TVideoFormat::WebmVp9;
    return std::nullopt;
}

} // namespace orlith
