// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "video/field_recording.h"

#include "sim/usable_processors.h"

#include <utility>

namespace orlith
{

// Ties each redraw of the field to two optional recordings, a density map and a video. Redraw
// hands the renderer the work that DuringRedraw returns, then AfterRedraw closes or takes the
// density sample and passes on every n-th picture. SampleBegun carries the choice between those
// two density paths from DuringRedraw to AfterRedraw.
TDensityCounting DensityCountingBeside(int runThreads)
{
    return UsableProcessors() > runThreads ? TDensityCounting::OnOwnThread
                                           : TDensityCounting::OnRunThreads;
}

void TFieldRecording::StartDensity(int32_t size, TDensityCounting counting)
{
    // The old queue must go first, since emplace destroys the map it was built on.
    DensityQueue.reset();
    // A flag left set would make AfterRedraw call EndSample on a queue that never began the
    // sample, or on none.
    SampleBegun = false;
    DensityCounts.emplace(size);
    if (counting == TDensityCounting::OnOwnThread)
        DensityQueue = std::make_unique<TDensityQueue>(*DensityCounts);
}

TDensityMap* TFieldRecording::Density()
{
    if (DensityQueue)
        DensityQueue->Settle();
    return DensityCounts ? &*DensityCounts : nullptr;
}

TFieldRenderer::TPartWork TFieldRecording::DuringRedraw(const SimulationState& state)
{
    if (!DensityQueue)
        return {};
    DensityQueue->BeginSample(state);
    SampleBegun = true;
    TDensityQueue* const queue = DensityQueue.get();
    // The work holds a bare queue pointer and a reference to the state, so both must outlive the
    // redraw.
    return [queue, &state](int part, int parts) { queue->FindCells(state, part, parts); };
}

void TFieldRecording::Redraw(TFieldRenderer& renderer, const SimulationState& state,
                             const TRaster& field, TWorkTeam& team, TScreenPixels* widened)
{
    renderer.RedrawField(team, DuringRedraw(state), widened);
    AfterRedraw(state, field, team);
}

void TFieldRecording::StartVideo(std::unique_ptr<TFrameEncoder> encoder, int64_t redrawsPerFrame,
                                 const TRaster& field)
{
    std::string ignored;
    // A failure of the previous video is dropped here; callers who need it call FinishVideo first.
    FinishVideo(ignored);
    RedrawsPerFrame = redrawsPerFrame > 0 ? redrawsPerFrame : 1;
    RedrawsSinceFrame = 0;
    FinishedFrames.reset();
    Video = std::make_unique<TVideoWriter>(std::move(encoder));
    Video->Add(field);
}

bool TFieldRecording::FinishVideo(std::string& error)
{
    if (!Video)
        return true;
    const bool finished = Video->Finish(error);
    FinishedFrames = Video->FramesWritten();
    Video.reset();
    return finished;
}

std::optional<int64_t> TFieldRecording::VideoFrames() const
{
    if (Video)
        return Video->FramesWritten();
    return FinishedFrames;
}

void TFieldRecording::AfterRedraw(const SimulationState& state, const TRaster& field,
                                  TWorkTeam& team)
{
    if (SampleBegun)
    {
        DensityQueue->EndSample();
        SampleBegun = false;
    }
    else if (DensityCounts)
    {
        // A redraw that was not given DuringRedraw's work: the sample is
        // taken here, after the ones queued.
        if (DensityQueue)
            DensityQueue->Settle();
        DensityCounts->Sample(state, team);
    }
    // The count moves only while a video exists: with RedrawsPerFrame 3, redraws 3, 6 and 9 give
    // frames.
    if (Video && ++RedrawsSinceFrame == RedrawsPerFrame)
    {
        RedrawsSinceFrame = 0;
        Video->Add(field);
    }
}

} // namespace orlith
