// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// What recording costs a run: the headless tool's loop (cycles, a redraw
// every tenth cycle) at the full 50000 points of the proton scene, plain,
// with the density map sampled at every redraw (--density), and with a video
// frame at every redraw (--video, --frame-every 10) encoded on the second
// thread into a sink that only counts the bytes. Each repetition runs 1000
// cycles, starting and finishing the video within it. Compare the times of
// the three; the goals are at most 5 % for the density map and at most 25 %
// for the video on two cores.

#include "sim/engine.h"
#include "tests/support/drawn_scene.h"
#include "tests/support/fixed_clock_host.h"
#include "video/field_recording.h"
#include "video/video_encoder.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace
{

using namespace orlith;

constexpr int64_t CyclesPerRepetition = 1000;

enum TMode : int64_t
{
    Plain = 0,
    Density = 1,
    Video = 2,
};

class TCountingSink final : public TByteSink
{
  public:
    bool WriteBytes(const uint8_t*, std::size_t size) override
    {
        Bytes += size;
        return true;
    }
    bool SeekTo(int64_t) override { return true; }
    bool Seekable() const override { return true; }
    std::size_t Bytes = 0;
};

// The programs' redraw: the field, then the recording.
FixedClockHost RecordingHost(DrawnScene& scene, TFieldRecording& recording)
{
    return FixedClockHost(
        [&scene, &recording](TWorkTeam& team)
        {
            scene.Renderer.RedrawField(team);
            recording.AfterRedraw(*scene.State, scene.Field, team);
        });
}

// Arguments: mode, free granules.
void BM_RecordedRun(benchmark::State& bench)
{
    const auto mode = static_cast<TMode>(bench.range(0));
    const auto free = static_cast<int32_t>(bench.range(1));
    DrawnScene scene(KindProton, 1, free, 0);
    TFieldRecording recording;
    if (mode == Density)
        recording.StartDensity(TDensityMap::DefaultSize);
    FixedClockHost host = RecordingHost(scene, recording);
    TCountingSink sink;
    const std::atomic<bool> noStop{false};

    for (auto _ : bench)
    {
        if (mode == Video)
        {
            std::string error;
            auto encoder = TVideoEncoder::Open(sink, TVideoFormat::Mp4H264, scene.Field.Width(),
                                               scene.Field.Height(), error);
            if (!encoder)
                throw std::runtime_error(error);
            recording.StartVideo(std::move(encoder), 1, scene.Field);
        }
        RunCycles(*scene.State, host, CyclesPerRepetition, noStop);
        std::string error;
        if (!recording.FinishVideo(error))
            throw std::runtime_error(error);
    }
    bench.counters["cycles/s"] = benchmark::Counter(
        static_cast<double>(bench.iterations() * CyclesPerRepetition), benchmark::Counter::kIsRate);
}

// One density sample of the 50000 granules alone; a run takes one every ten
// cycles, so compare it with ten cycles of bench_cycle's BM_Cycle.
void BM_DensitySample(benchmark::State& bench)
{
    DrawnScene scene(KindProton, 1, 50000, 0);
    TDensityMap map(TDensityMap::DefaultSize);
    for (auto _ : bench)
        map.Sample(*scene.State);
    benchmark::DoNotOptimize(map.Count(0, 0));
}

// Ten cycles and their redraw, the stretch of a run that one sample follows.
void BM_TenCycles(benchmark::State& bench)
{
    DrawnScene scene(KindProton, 1, 50000, 0);
    TFieldRecording recording;
    FixedClockHost host = RecordingHost(scene, recording);
    const std::atomic<bool> noStop{false};
    for (auto _ : bench)
        RunCycles(*scene.State, host, 10, noStop);
}

} // namespace

BENCHMARK(BM_DensitySample)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TenCycles)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_RecordedRun)
    ->ArgNames({"mode", "free"})
    ->ArgsProduct({{Plain, Density, Video}, {50000}})
    ->Args({Plain, 20000})
    ->Args({Video, 20000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);
