// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "video/video_writer.h"

#include <algorithm>
#include <utility>

namespace orlith
{

// Pictures circulate between two threads: Add fills a raster and pushes it on Queue, the worker in
// Encode pops and encodes it, then puts it in Spare for Add to fill again. Lock guards both
// containers, but copying pixels and encoding happen outside it, so neither blocks the other
// thread. The worker starts in the constructor, which works because Worker is declared after the
// members it uses.
TVideoWriter::TVideoWriter(std::unique_ptr<TFrameEncoder> encoder)
    : Encoder(std::move(encoder)), Worker([this] { Encode(); })
{
}

TVideoWriter::~TVideoWriter()
{
    std::string ignored;
    Finish(ignored);
}

void TVideoWriter::Add(const TRaster& frame)
{
    TRaster copy;
    {
        std::unique_lock<std::mutex> guard(Lock);
        // One producer: the room found here is still there at the push.
        FrameTaken.wait(guard, [this] { return Queue.size() < QueueFrames || Failed; });
        if (Failed || Closing)
            return;
        if (!Spare.empty())
        {
            copy = std::move(Spare.back());
            Spare.pop_back();
        }
    }
    // A spare of the right size takes a plain copy of the pixels into memory
    // held since earlier.
    if (copy.Width() == frame.Width() && copy.Height() == frame.Height())
        std::copy_n(frame.Data(), static_cast<std::size_t>(frame.Stride()) * frame.Height(),
                    copy.Data());
    else
        copy = frame;
    {
        std::lock_guard<std::mutex> guard(Lock);
        Queue.push_back(std::move(copy));
    }
    FrameQueued.notify_one();
}

void TVideoWriter::Encode()
{
    std::unique_lock<std::mutex> guard(Lock);
    for (;;)
    {
        FrameQueued.wait(guard, [this] { return !Queue.empty() || Closing; });
        if (Queue.empty())
            break;
        TRaster frame = std::move(Queue.front());
        Queue.pop_front();
        guard.unlock();
        std::string error;
        // Failed can be read without Lock here, since only this thread sets it until Finish has
        // joined it. A picture that Add was still copying when the encoder failed may arrive
        // afterwards; it is taken but neither encoded nor counted.
        const bool added = Failed || Encoder->AddFrame(frame, error);
        guard.lock();
        if (!added && !Failed)
        {
            Failed = true;
            Error = error;
            Queue.clear();
        }
        else if (!Failed)
            ++Written;
        Spare.push_back(std::move(frame));
        FrameTaken.notify_all();
    }
}

bool TVideoWriter::Finish(std::string& error)
{
    {
        std::lock_guard<std::mutex> guard(Lock);
        if (Finished)
        {
            error = Error;
            return FinishResult;
        }
        Finished = true;
        Closing = true;
    }
    FrameQueued.notify_one();
    FrameTaken.notify_all();
    // Closing alone does not end Encode, which empties Queue first, so the encoder is finished
    // only after the last picture.
    Worker.join();

    std::string finishError;
    if (!Failed && !Encoder->Finish(finishError))
    {
        Failed = true;
        Error = finishError;
    }
    FinishResult = !Failed;
    error = Error;
    return FinishResult;
}

int64_t TVideoWriter::FramesWritten() const
{
    std::lock_guard<std::mutex> guard(Lock);
    return Written;
}

} // namespace orlith
