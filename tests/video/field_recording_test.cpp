// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "sim/engine.h"
#include "tests/support/drawn_scene.h"
#include "tests/support/fixed_clock_host.h"
#include "video/field_recording.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <ostream>
#include <thread>

namespace orlith::test
{
namespace
{

// Keeps every picture handed to it, as the encoder thread sees it. May take
// its time over each, and may fail at a given frame.
class TCapturingEncoder final : public TFrameEncoder
{
  public:
    struct TLog
    {
        std::mutex Lock;
        std::vector<TRaster> Frames;
        bool Finished = false;
    };

    TCapturingEncoder(TLog& log, std::chrono::milliseconds delay = {}, int64_t failAt = -1)
        : Log(log), Delay(delay), FailAt(failAt)
    {
    }
    bool AddFrame(const TRaster& frame, std::string& error) override
    {
        std::this_thread::sleep_for(Delay);
        std::lock_guard<std::mutex> guard(Log.Lock);
        if (static_cast<int64_t>(Log.Frames.size()) == FailAt)
        {
            error = "refused";
            return false;
        }
        Log.Frames.push_back(frame);
        return true;
    }
    bool Finish(std::string&) override
    {
        Log.Finished = true;
        return true;
    }

  private:
    TLog& Log;
    std::chrono::milliseconds Delay;
    int64_t FailAt;
};

// The engine host of the programs, reduced to what recording needs: the
// redraw, then the recording. `redrawn`, when given, keeps a copy of the
// picture after every redraw.
FixedClockHost RecordingHost(DrawnScene& scene, TFieldRecording& recording,
                             std::vector<TRaster>* redrawn = nullptr)
{
    return FixedClockHost(
        [&scene, &recording, redrawn](TWorkTeam& team)
        {
            scene.Renderer.RedrawField(team);
            if (redrawn != nullptr)
                redrawn->push_back(scene.Field);
            recording.AfterRedraw(*scene.State, scene.Field, team);
        });
}

bool SamePixels(const TRaster& a, const TRaster& b)
{
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::equal(a.Data(), a.Data() + static_cast<std::size_t>(a.Stride()) * a.Height(),
                      b.Data());
}

struct TScheduleCase
{
    int64_t RedrawsPerFrame;
    int64_t DelayMs; // the encoder's time per frame
};

void PrintTo(const TScheduleCase& c, std::ostream* out)
{
    *out << "every " << c.RedrawsPerFrame << " redraws, " << c.DelayMs << " ms per frame";
}

class FieldRecordingFrames : public ::testing::TestWithParam<TScheduleCase>
{
};

// Frames are exact copies of the field picture after the redraws they
// belong to, in order, none lost: also when the encoder is slower than the
// run and the queue fills up.
TEST_P(FieldRecordingFrames, AreTheFieldPictureAfterTheirRedraw)
{
    const TScheduleCase c = GetParam();
    DrawnScene scene(KindPositron, 3, 20000, 500);
    TFieldRecording recording;
    TCapturingEncoder::TLog log;
    recording.StartVideo(
        std::make_unique<TCapturingEncoder>(log, std::chrono::milliseconds(c.DelayMs)),
        c.RedrawsPerFrame, scene.Field);
    std::vector<TRaster> expected{scene.Field};

    std::vector<TRaster> redrawn;
    FixedClockHost host = RecordingHost(scene, recording, &redrawn);
    const std::atomic<bool> noStop{false};
    RunCycles(*scene.State, host, 250, noStop);
    std::string error;
    ASSERT_TRUE(recording.FinishVideo(error)) << error;

    ASSERT_EQ(redrawn.size(), 25u);
    for (std::size_t i = 0; i < redrawn.size(); ++i)
        if ((i + 1) % static_cast<std::size_t>(c.RedrawsPerFrame) == 0)
            expected.push_back(redrawn[i]);
    EXPECT_TRUE(log.Finished);
    ASSERT_EQ(log.Frames.size(), expected.size());
    EXPECT_EQ(recording.VideoFrames(), static_cast<int64_t>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(SamePixels(log.Frames[i], expected[i])) << "frame " << i;
    // The run moved the points: the frames differ from each other.
    EXPECT_FALSE(SamePixels(log.Frames.front(), log.Frames.back()));
}

INSTANTIATE_TEST_SUITE_P(Recording, FieldRecordingFrames,
                         ::testing::Values(TScheduleCase{1, 0}, TScheduleCase{3, 0},
                                           TScheduleCase{1, 15}));

// An encoder that fails stops taking frames; the run goes on without waiting
// for it, and the failure is reported when the video is finished.
TEST(FieldRecording, AFailingEncoderIsReportedAndDoesNotHoldUpTheRun)
{
    DrawnScene scene(KindPositron, 3, 2000, 0);
    TFieldRecording recording;
    TCapturingEncoder::TLog log;
    recording.StartVideo(std::make_unique<TCapturingEncoder>(log, std::chrono::milliseconds(0), 3),
                         1, scene.Field);
    FixedClockHost host = RecordingHost(scene, recording);
    const std::atomic<bool> noStop{false};
    RunCycles(*scene.State, host, 500, noStop);

    std::string error;
    EXPECT_FALSE(recording.FinishVideo(error));
    EXPECT_EQ(error, "refused");
    EXPECT_EQ(recording.VideoFrames(), 3);
    EXPECT_FALSE(log.Finished);
    EXPECT_FALSE(recording.RecordingVideo());
}

// The density map follows the redraws: one sample each, every tenth cycle.
TEST(FieldRecording, SamplesTheDensityMapAtEveryRedraw)
{
    DrawnScene scene(KindProton, 3, 3000, 0);
    TFieldRecording recording;
    recording.StartDensity(100);
    FixedClockHost host = RecordingHost(scene, recording);
    const std::atomic<bool> noStop{false};
    RunCycles(*scene.State, host, 101, noStop);

    ASSERT_NE(recording.Density(), nullptr);
    EXPECT_EQ(recording.Density()->Samples(), 10);
    uint64_t total = 0;
    for (int32_t row = 0; row < 100; ++row)
        for (int32_t column = 0; column < 100; ++column)
            total += recording.Density()->Count(column, row);
    EXPECT_EQ(total, 10u * 3000u);
    EXPECT_FALSE(recording.RecordingVideo());
    EXPECT_EQ(recording.VideoFrames(), std::nullopt);
}

// A map counted on its own thread, its cells found in the redraw's parts,
// counts what the run's threads count, and the redraws draw the same
// pictures. A redraw given no part work still samples, after the samples
// queued.
TEST(FieldRecording, CountsTheDensityMapOnItsOwnThreadAsOnTheRunsThreads)
{
    DrawnScene here(KindProton, 3, 30000, 0);
    DrawnScene queued(KindProton, 3, 30000, 0);
    TFieldRecording hereRecording;
    TFieldRecording queuedRecording;
    hereRecording.StartDensity(100, TDensityCounting::OnRunThreads);
    queuedRecording.StartDensity(100, TDensityCounting::OnOwnThread);
    FixedClockHost hereHost = RecordingHost(here, hereRecording);
    FixedClockHost queuedHost(
        [&](TWorkTeam& team)
        { queuedRecording.Redraw(queued.Renderer, *queued.State, queued.Field, team); });
    const std::atomic<bool> noStop{false};
    const TEngineOptions threeThreads{.Threads = 3};
    RunCycles(*here.State, hereHost, 401, noStop, threeThreads);
    RunCycles(*queued.State, queuedHost, 401, noStop, threeThreads);
    TWorkTeam alone(1);
    hereRecording.AfterRedraw(*here.State, here.Field, alone);
    queuedRecording.AfterRedraw(*queued.State, queued.Field, alone);

    EXPECT_TRUE(SamePixels(queued.Field, here.Field));
    const TDensityMap& expected = *hereRecording.Density();
    const TDensityMap& counted = *queuedRecording.Density();
    ASSERT_EQ(expected.Samples(), 41);
    ASSERT_EQ(counted.Samples(), expected.Samples());
    for (int32_t row = 0; row < 100; ++row)
        for (int32_t column = 0; column < 100; ++column)
            ASSERT_EQ(counted.Count(column, row), expected.Count(column, row))
                << "column " << column << ", row " << row;
}

} // namespace
} // namespace orlith::test
