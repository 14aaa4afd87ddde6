// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "tests/support/video_probe.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace orlith::test
{
namespace
{

struct TInput
{
    AVFormatContext* Format = nullptr;
    int Stream = -1;
    ~TInput() { avformat_close_input(&Format); }
};

bool OpenInput(TInput& input, const std::filesystem::path& file)
{
    if (avformat_open_input(&input.Format, file.c_str(), nullptr, nullptr) < 0)
        return false;
    if (avformat_find_stream_info(input.Format, nullptr) < 0)
        return false;
    input.Stream = av_find_best_stream(input.Format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    return input.Stream >= 0;
}

using TDecoder = std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)>;

// The picture of a decoded frame, in RGB; nothing when it cannot be converted.
std::optional<TRaster> ToRaster(const AVFrame& frame)
{
    // swscale writes whole vectors, so it gets a padded picture of FFmpeg's
    // own, copied row by row into the raster.
    std::unique_ptr<AVFrame, void (*)(AVFrame*)> rgb(av_frame_alloc(),
                                                     [](AVFrame* f) { av_frame_free(&f); });
    rgb->format = AV_PIX_FMT_RGB24;
    rgb->width = frame.width;
    rgb->height = frame.height;
    if (av_frame_get_buffer(rgb.get(), 0) < 0)
        return std::nullopt;
    SwsContext* convert = sws_getContext(
        frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), frame.width,
        frame.height, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    sws_scale(convert, frame.data, frame.linesize, 0, frame.height, rgb->data, rgb->linesize);
    sws_freeContext(convert);
    TRaster picture(frame.width, frame.height);
    for (int row = 0; row < frame.height; ++row)
        std::memcpy(picture.Data() + static_cast<std::size_t>(row) * picture.Stride(),
                    rgb->data[0] + static_cast<std::size_t>(row) * rgb->linesize[0],
                    static_cast<std::size_t>(picture.Stride()));
    return picture;
}

// A decoder of the video stream of `input`; null when there is none.
TDecoder OpenDecoder(const TInput& input)
{
    const AVCodecParameters* parameters = input.Format->streams[input.Stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    TDecoder decoder(codec != nullptr ? avcodec_alloc_context3(codec) : nullptr,
                     [](AVCodecContext* c) { avcodec_free_context(&c); });
    if (decoder == nullptr || avcodec_parameters_to_context(decoder.get(), parameters) < 0 ||
        avcodec_open2(decoder.get(), codec, nullptr) < 0)
        decoder.reset();
    return decoder;
}

// Decodes the video stream of `input` in file order, calling onFrame(frame)
// for each decoded frame until it returns false; the stream's packets read
// are counted in `packets`.
template <class OnFrame>
void DecodeFrames(TInput& input, AVCodecContext& decoder, int64_t& packets, OnFrame onFrame)
{
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(),
                                                          [](AVPacket* p) { av_packet_free(&p); });
    std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(),
                                                       [](AVFrame* f) { av_frame_free(&f); });
    // False once onFrame asked to stop.
    const auto receive = [&]
    {
        while (avcodec_receive_frame(&decoder, frame.get()) >= 0)
            if (!onFrame(*frame))
                return false;
        return true;
    };
    while (av_read_frame(input.Format, packet.get()) >= 0)
    {
        const bool ours = packet->stream_index == input.Stream;
        if (ours)
        {
            ++packets;
            avcodec_send_packet(&decoder, packet.get());
        }
        av_packet_unref(packet.get());
        if (ours && !receive())
            return;
    }
    avcodec_send_packet(&decoder, nullptr);
    receive();
}

} // namespace

std::optional<TVideoProbe> ProbeVideo(const std::filesystem::path& file)
{
    TInput input;
    if (!OpenInput(input, file))
        return std::nullopt;
    const AVStream* stream = input.Format->streams[input.Stream];
    TVideoProbe probe;
    probe.Container = input.Format->iformat->name;
    probe.Codec = avcodec_get_name(stream->codecpar->codec_id);
    const char* format = av_get_pix_fmt_name(static_cast<AVPixelFormat>(stream->codecpar->format));
    probe.PixelFormat = format != nullptr ? format : "";
    probe.Width = stream->codecpar->width;
    probe.Height = stream->codecpar->height;
    probe.FramesPerSecond = av_q2d(stream->r_frame_rate);
    const TDecoder decoder = OpenDecoder(input);
    if (decoder == nullptr)
        return std::nullopt;
    DecodeFrames(input, *decoder, probe.Packets,
                 [&probe](const AVFrame&)
                 {
                     ++probe.Frames;
                     return true;
                 });
    return probe;
}

std::optional<TRaster> DecodeVideoFrame(const std::filesystem::path& file, int64_t index)
{
    TInput input;
    if (!OpenInput(input, file))
        return std::nullopt;
    const TDecoder decoder = OpenDecoder(input);
    if (decoder == nullptr)
        return std::nullopt;
    std::optional<TRaster> picture;
    int64_t decoded = 0;
    int64_t packets = 0;
    DecodeFrames(input, *decoder, packets,
                 [&](const AVFrame& frame)
                 {
                     if (decoded++ != index)
                         return true;
                     picture = ToRaster(frame);
                     return false;
                 });
    return picture;
}

namespace
{

// The names of the top-level boxes of an MP4 file, in file order.
std::vector<std::string> TopLevelBoxes(const std::string& bytes)
{
    std::vector<std::string> boxes;
    for (std::size_t at = 0; at + 8 <= bytes.size();)
    {
        uint64_t size = 0;
        for (std::size_t k = 0; k < 4; ++k)
            size = size << 8 | static_cast<uint8_t>(bytes[at + k]);
        boxes.push_back(bytes.substr(at + 4, 4));
        if (size == 1 && at + 16 <= bytes.size())
        {
            size = 0;
            for (std::size_t k = 8; k < 16; ++k)
                size = size << 8 | static_cast<uint8_t>(bytes[at + k]);
        }
        if (size < 8)
            break;
        at += size;
    }
    return boxes;
}

} // namespace

bool Mp4IndexBeforeFrames(const std::filesystem::path& file)
{
    std::ifstream input(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(input),
                            std::istreambuf_iterator<char>()};
    const std::vector<std::string> boxes = TopLevelBoxes(bytes);
    const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
    const auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
    return moov != boxes.end() && mdat != boxes.end() && moov < mdat;
}

} // namespace orlith::test
