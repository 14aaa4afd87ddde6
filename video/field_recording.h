// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// What a program records while the field is redrawn, every tenth cycle: the
// density map, sampled at every redraw, and the video, which takes the
// picture at every n-th redraw after a first frame of the field as it was
// when recording began. The headless tool and the window both call
// AfterRedraw from their engine host's redraw.

#include "render/density_map.h"
#include "render/density_queue.h"
#include "render/field_renderer.h"
#include "render/raster.h"
#include "render/screen_pixels.h"
#include "sim/state.h"
#include "video/frame_encoder.h"
#include "video/video_writer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orlith
{

// Where a density map's samples are counted: by the run's threads after each
// redraw, or on a thread of the map's own while the run goes on (see
// TDensityQueue), for a program that runs beside a processor to spare.
enum class TDensityCounting
{
    OnRunThreads,
    OnOwnThread,
};

// How a program whose run has `runThreads` threads counts its density map:
// on a thread of the map's own where a processor is left beside the run's,
// on the run's threads where that thread would only take turns with them.
TDensityCounting DensityCountingBeside(int runThreads);

class TFieldRecording
{
  public:
    // Starts counting a density map of size x size cells (see TDensityMap);
    // a map counted before is dropped.
    void StartDensity(int32_t size, TDensityCounting counting = TDensityCounting::OnRunThreads);
    // Nothing while no density map is counted; every sample taken so far is
    // counted in the map returned.
    TDensityMap* Density();

    // A field redraw by `renderer`, which draws `state` into `field`, with
    // the recording's share of it: where the density map is counted on its
    // own thread, the redraw's parts find the sample's cells; then
    // AfterRedraw. `widened`, where given, gets the redrawn field in a
    // screen's pixels (TFieldRenderer::RedrawField).
    void Redraw(TFieldRenderer& renderer, const SimulationState& state, const TRaster& field,
                TWorkTeam& team, TScreenPixels* widened = nullptr);

    // Starts a video: `field` now is its first frame, then every
    // `redrawsPerFrame`-th redraw gives one. A video being recorded is
    // finished first.
    void StartVideo(std::unique_ptr<TFrameEncoder> encoder, int64_t redrawsPerFrame,
                    const TRaster& field);
    bool RecordingVideo() const { return Video != nullptr; }
    // Ends the video with the frames so far. True when it is complete, or
    // when none was being recorded; otherwise `error` tells why.
    bool FinishVideo(std::string& error);
    // Frames encoded of the video being recorded, or else of the last one;
    // nothing when no video was started.
    std::optional<int64_t> VideoFrames() const;

    // To be called after every field redraw, with the picture just drawn;
    // the density map's sample is shared among the parts of `team` unless
    // its cells were found during the redraw.
    void AfterRedraw(const SimulationState& state, const TRaster& field, TWorkTeam& team);

  private:
    // The part of the recording that shares the redraw's parts: the cells of
    // the density map's sample, when the map is counted on its own thread.
    TFieldRenderer::TPartWork DuringRedraw(const SimulationState& state);

    std::optional<TDensityMap> DensityCounts;
    // Made after the map and ended before it.
    std::unique_ptr<TDensityQueue> DensityQueue;
    bool SampleBegun = false;
    std::unique_ptr<TVideoWriter> Video;
    std::optional<int64_t> FinishedFrames;
    int64_t RedrawsPerFrame = 1;
    int64_t RedrawsSinceFrame = 0;
};

} // namespace orlith
