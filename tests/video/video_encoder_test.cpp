// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "run_frames.h"
#include "sim/state.h"
#include "test_sinks.h"
#include "tests/support/temp_folder.h"
#include "tests/support/video_probe.h"
#include "video/video_encoder.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>

namespace orlith::test
{
namespace
{

// The proton scene at the default size, the picture after the setup and
// after each of the first eleven redraws.
const std::vector<TRaster>& ProtonFrames()
{
    static const std::vector<TRaster> frames = RunFrames(KindProton, 20000, 500, 111);
    return frames;
}

// Writes `frames` through a fresh encoder into `file`.
void Encode(const std::filesystem::path& file, TVideoFormat format, bool seekable,
            const std::vector<TRaster>& frames)
{
    TTestFileSink sink(file, seekable);
    std::string error;
    const std::unique_ptr<TVideoEncoder> encoder =
        TVideoEncoder::Open(sink, format, frames.front().Width(), frames.front().Height(), error);
    ASSERT_NE(encoder, nullptr) << error;
    for (const TRaster& frame : frames)
        ASSERT_TRUE(encoder->AddFrame(frame, error)) << error;
    ASSERT_TRUE(encoder->Finish(error)) << error;
    sink.Close();
}

// Mean absolute difference per channel, 0 to 255.
double MeanDifference(const TRaster& a, const TRaster& b)
{
    const std::size_t size = static_cast<std::size_t>(a.Stride()) * a.Height();
    double sum = 0;
    for (std::size_t i = 0; i < size; ++i)
        sum += std::abs(static_cast<int>(a.Data()[i]) - static_cast<int>(b.Data()[i]));
    return sum / static_cast<double>(size);
}

struct TFormatCase
{
    const char* FileName;
    TVideoFormat Format;
    bool Seekable;
    const char* Codec;
};

void PrintTo(const TFormatCase& c, std::ostream* out)
{
    *out << c.FileName << (c.Seekable ? "" : " through a pipe");
}

class VideoFormats : public ::testing::TestWithParam<TFormatCase>
{
  protected:
    TTempFolder Temp;
};

TEST_P(VideoFormats, PlayersFindTheCodecSizeRateAndEveryFrame)
{
    const TFormatCase& c = GetParam();
    const std::filesystem::path file = Temp.Get() / c.FileName;
    Encode(file, c.Format, c.Seekable, ProtonFrames());

    const std::optional<TVideoProbe> probe = ProbeVideo(file);
    ASSERT_TRUE(probe.has_value()) << "libavformat cannot open " << file;
    EXPECT_EQ(probe->Codec, c.Codec);
    EXPECT_EQ(probe->Width, 1000);
    EXPECT_EQ(probe->Height, 1000);
    EXPECT_EQ(probe->PixelFormat, "yuv420p");
    EXPECT_DOUBLE_EQ(probe->FramesPerSecond, 30.0);
    EXPECT_EQ(probe->Packets, static_cast<int64_t>(ProtonFrames().size()));
    EXPECT_EQ(probe->Frames, static_cast<int64_t>(ProtonFrames().size()));
}

INSTANTIATE_TEST_SUITE_P(
    Video, VideoFormats,
    ::testing::Values(TFormatCase{"run.mp4", TVideoFormat::Mp4H264, true, "h264"},
                      TFormatCase{"piped.mp4", TVideoFormat::Mp4H264, false, "h264"},
                      TFormatCase{"run.webm", TVideoFormat::WebmVp9, true, "vp9"}));

// A decoded frame is the picture it was made from, up to the losses of the
// codec and of yuv420p's shared colour of 2 x 2 pixels; and it is closer to
// its own picture than to the one before, so frames are not shifted.
TEST(VideoEncoder, ADecodedFrameIsCloseToItsPicture)
{
    TTempFolder temp;
    const std::filesystem::path file = temp.Get() / "run.mp4";
    Encode(file, TVideoFormat::Mp4H264, true, ProtonFrames());

    // The last frame too: players drop it when the track ends too early.
    for (const int64_t index : {0, 6, 11})
    {
        const std::optional<TRaster> decoded = DecodeVideoFrame(file, index);
        ASSERT_TRUE(decoded.has_value()) << "frame " << index;
        const TRaster& original = ProtonFrames()[static_cast<std::size_t>(index)];
        ASSERT_EQ(decoded->Width(), original.Width());
        const double own = MeanDifference(*decoded, original);
        EXPECT_LT(own, 8.0) << "frame " << index;
        if (index > 0)
        {
            EXPECT_LT(own, MeanDifference(*decoded, ProtonFrames()[index - 1]) - 0.5)
                << "frame " << index;
        }
    }
}

TEST(VideoEncoder, RefusesAPictureOfAnotherSize)
{
    TTempFolder temp;
    TTestFileSink sink(temp.Get() / "run.mp4", true);
    std::string error;
    const auto encoder = TVideoEncoder::Open(sink, TVideoFormat::Mp4H264, 1000, 1000, error);
    ASSERT_NE(encoder, nullptr) << error;
    EXPECT_FALSE(encoder->AddFrame(TRaster(500, 1000), error));
    EXPECT_EQ(error, "a picture of 500 x 1000 pixels does not fit a video of 1000 x 1000");
}

// A disk that fills up is reported, at the latest when the video is finished.
TEST(VideoEncoder, ReportsAWriteThatFails)
{
    TFullSink sink(200000);
    std::string error;
    const auto encoder = TVideoEncoder::Open(sink, TVideoFormat::Mp4H264, 1000, 1000, error);
    ASSERT_NE(encoder, nullptr) << error;
    bool written = true;
    for (const TRaster& frame : ProtonFrames())
        written = written && encoder->AddFrame(frame, error);
    written = written && encoder->Finish(error);
    EXPECT_FALSE(written);
    EXPECT_NE(error.find("could not be"), std::string::npos) << error;
}

TEST(VideoEncoder, TheNameOfTheFileChoosesTheFormat)
{
    EXPECT_EQ(VideoFormatOf("a.mp4"), TVideoFormat::Mp4H264);
    EXPECT_EQ(VideoFormatOf("dir.x/a.MP4"), TVideoFormat::Mp4H264);
    EXPECT_EQ(VideoFormatOf("a.webm"), TVideoFormat::WebmVp9);
    EXPECT_EQ(VideoFormatOf("a.avi"), std::nullopt);
    EXPECT_EQ(VideoFormatOf("mp4"), std::nullopt);
}

} // namespace
} // namespace orlith::test
