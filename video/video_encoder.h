// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The field pictures of a run as a video file, encoded with the FFmpeg
// libraries: H.264 in MP4, or VP9 in WebM, chosen by the file name. Frames
// are converted to yuv420p, the one pixel format that every player and
// browser plays, at a fixed rate of frames per second.

#include "video/byte_sink.h"
#include "video/frame_encoder.h"
#include "video/video_format.h"

#include <memory>
#include <string>

namespace orlith
{

inline constexpr int VideoFramesPerSecond = 30;

class TVideoEncoder final : public TFrameEncoder
{
  public:
    // Starts a video of `width` x `height` pictures (both even) in `format`,
    // written to `sink`, which must outlive the encoder. Returns nothing, with
    // `error` set, when the encoder cannot be set up (for example when the
    // FFmpeg build lacks the codec) or the header cannot be written.
    static std::unique_ptr<TVideoEncoder> Open(TByteSink& sink, TVideoFormat format, int width,
                                               int height, std::string& error);
    ~TVideoEncoder() override;

    TVideoEncoder(const TVideoEncoder&) = delete;
    TVideoEncoder& operator=(const TVideoEncoder&) = delete;

    bool AddFrame(const TRaster& frame, std::string& error) override;
    bool Finish(std::string& error) override;

    // The name of the codec library in use, such as "libx264".
    const char* CodecName() const;

  private:
    struct TContext;
    explicit TVideoEncoder(std::unique_ptr<TContext> context);
    bool Drain(std::string& error);

    std::unique_ptr<TContext> Context;
};

} // namespace orlith
