// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The video formats that a file name asks for. Apart from the encoder, so
// that the programs check a file name also in a build without the FFmpeg
// libraries.

#include <filesystem>
#include <optional>

namespace orlith
{

enum class TVideoFormat
{
    Mp4H264,
    WebmVp9,
};

// The format that the name of `file` asks for: .mp4 or .webm, in any case of
// letters; nothing for any other name.
std::optional<TVideoFormat> VideoFormatOf(const std::filesystem::path& file);

} // namespace orlith
