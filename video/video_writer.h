// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Hands the field pictures of a run to a frame encoder on a thread of its
// own, so that the simulation goes on while a frame is being encoded. Each
// picture is copied into a queue of at most QueueFrames pictures; when the
// encoder falls that far behind, Add waits for it, so memory stays bounded
// and no frame is dropped. Copies are recycled: once the queue has filled,
// nothing is allocated per frame.

#include "render/raster.h"
#include "video/frame_encoder.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orlith
{

class TVideoWriter
{
  public:
    static constexpr std::size_t QueueFrames = 8;

    explicit TVideoWriter(std::unique_ptr<TFrameEncoder> encoder);
    // Finishes the video if Finish was not called.
    ~TVideoWriter();

    TVideoWriter(const TVideoWriter&) = delete;
    TVideoWriter& operator=(const TVideoWriter&) = delete;

    // Queues a copy of `frame`. After the encoder has failed, frames are
    // dropped at once and the failure is reported by Finish.
    void Add(const TRaster& frame);

    // Encodes what is queued, ends the video and stops the thread. True when
    // every frame was encoded and the video was finished; otherwise `error`
    // tells the first failure. Calls after the first return its result.
    bool Finish(std::string& error);

    // Frames encoded so far.
    int64_t FramesWritten() const;

  private:
    void Encode();

    std::unique_ptr<TFrameEncoder> Encoder;
    mutable std::mutex Lock;
    std::condition_variable FrameQueued;
    std::condition_variable FrameTaken;
    std::deque<TRaster> Queue;
    std::vector<TRaster> Spare;
    bool Closing = false;
    bool Failed = false;
    bool Finished = false;
    bool FinishResult = false;
    std::string Error;
    int64_t Written = 0;
    std::thread Worker;
};

} // namespace orlith
