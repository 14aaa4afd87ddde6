// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Reads back a video file with the FFmpeg libraries, as a player would: what
// its stream says about itself, how many frames it holds, and a decoded frame
// as an RGB picture.

#include "render/raster.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orlith::test
{

struct TVideoProbe
{
    std::string Container; // the demuxer's name, such as "mov,mp4,m4a,3gp,3g2,mj2"
    std::string Codec;     // such as "h264"
    std::string PixelFormat;
    int Width = 0;
    int Height = 0;
    double FramesPerSecond = 0;
    int64_t Packets = 0; // counted by reading the whole file
    int64_t Frames = 0;  // decoded as a player shows them
};

// Nothing when the file cannot be opened as a video.
std::optional<TVideoProbe> ProbeVideo(const std::filesystem::path& file);

// Frame `index` (0 is the first shown) as RGB; nothing when it cannot be had.
std::optional<TRaster> DecodeVideoFrame(const std::filesystem::path& file, int64_t index);

// Whether the MP4 file has its index (the top-level moov box) before its
// frames (mdat), so that a browser plays it while it loads.
bool Mp4IndexBeforeFrames(const std::filesystem::path& file);

} // namespace orlith::test
