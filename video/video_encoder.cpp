// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "video/video_encoder.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

namespace orlith
{
namespace
{

std::string FfmpegText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// AVIO callbacks onto the sink.
int WritePacket(void* opaque, uint8_t* bytes, int size)
{
    auto* sink = static_cast<TByteSink*>(opaque);
    return sink->WriteBytes(bytes, static_cast<std::size_t>(size)) ? size : AVERROR(EIO);
}

int64_t Seek(void* opaque, int64_t offset, int whence)
{
    auto* sink = static_cast<TByteSink*>(opaque);
    // Only absolute positions are asked for by the muxers used here; the size
    // of the output is not known to the sink.
    if ((whence & ~AVSEEK_FORCE) != SEEK_SET)
        return AVERROR(ENOSYS);
    return sink->SeekTo(offset) ? offset : AVERROR(EIO);
}

// Opens the file of the sink (AVFormatContext::opaque) for reading, by name:
// the MP4 writer reads back what it wrote when it moves the index to the
// front. It opens nothing else.
int OpenForReadingBack(AVFormatContext* format, AVIOContext** io, const char* /*url*/, int flags,
                       AVDictionary** options)
{
    auto* sink = static_cast<TByteSink*>(format->opaque);
    if ((flags & AVIO_FLAG_WRITE) != 0)
        return AVERROR(ENOSYS);
    const std::optional<std::filesystem::path> file = sink->ReadableFile();
    if (!file)
        return AVERROR(EIO);
    return avio_open2(io, file->c_str(), AVIO_FLAG_READ, &format->interrupt_callback, options);
}

int CloseReadBack(AVFormatContext* /*format*/, AVIOContext* io)
{
    return avio_close(io);
}

struct TCodecChoice
{
    const char* Muxer;
    const char* Encoder;
    AVCodecID Fallback;
};

TCodecChoice CodecChoiceOf(TVideoFormat format)
{
    switch (format)
    {
    case TVideoFormat::WebmVp9:
        return {"webm", "libvpx-vp9", AV_CODEC_ID_VP9};
    case TVideoFormat::Mp4H264:
        break;
    }
    return {"mp4", "libx264", AV_CODEC_ID_H264};
}

} // namespace

struct TVideoEncoder::TContext
{
    AVFormatContext* Format = nullptr;
    AVIOContext* Io = nullptr;
    AVCodecContext* Codec = nullptr;
    AVStream* Stream = nullptr;
    SwsContext* Convert = nullptr;
    AVFrame* Rgb = nullptr; // the picture in memory laid out as swscale wants it
    AVFrame* Frame = nullptr;
    AVPacket* Packet = nullptr;
    int64_t NextPts = 0;
    bool Finished = false;

    ~TContext()
    {
        av_packet_free(&Packet);
        av_frame_free(&Frame);
        av_frame_free(&Rgb);
        sws_freeContext(Convert);
        avcodec_free_context(&Codec);
        if (Format != nullptr)
            avformat_free_context(Format);
        if (Io != nullptr)
        {
            av_freep(&Io->buffer);
            avio_context_free(&Io);
        }
    }
};

TVideoEncoder::TVideoEncoder(std::unique_ptr<TContext> context) : Context(std::move(context)) {}

TVideoEncoder::~TVideoEncoder() = default;

std::unique_ptr<TVideoEncoder> TVideoEncoder::Open(TByteSink& sink, TVideoFormat format, int width,
                                                   int height, std::string& error)
{
    // The libraries' own progress notes would go to standard error; failures
    // are reported through `error`.
    av_log_set_level(AV_LOG_QUIET);
    auto context = std::make_unique<TContext>();
    const TCodecChoice choice = CodecChoiceOf(format);
    const auto fail = [&](const std::string& what, int code = 0)
    {
        error = code != 0 ? what + ": " + FfmpegText(code) : what;
        return nullptr;
    };

    int status = avformat_alloc_output_context2(&context->Format, nullptr, choice.Muxer, nullptr);
    if (status < 0)
        return fail(std::string("no ") + choice.Muxer + " writer in this FFmpeg build", status);

    const AVCodec* codec = avcodec_find_encoder_by_name(choice.Encoder);
    if (codec == nullptr)
        codec = avcodec_find_encoder(choice.Fallback);
    if (codec == nullptr)
        return fail(std::string("no ") + avcodec_get_name(choice.Fallback) +
                    " encoder in this FFmpeg build");

    context->Codec = avcodec_alloc_context3(codec);
    AVCodecContext* c = context->Codec;
    c->width = width;
    c->height = height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = AVRational{1, VideoFramesPerSecond};
    c->framerate = AVRational{VideoFramesPerSecond, 1};
    c->gop_size = 2 * VideoFramesPerSecond;
    if ((context->Format->oformat->flags & AVFMT_GLOBALHEADER) != 0)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    // Thousands of single-pixel dots that move every frame leave the encoder
    // little to predict; its fastest preset keeps it nearest to the pace of
    // the simulation, and the default quality keeps the dots visible.
    AVDictionary* codecOptions = nullptr;
    if (format == TVideoFormat::Mp4H264)
    {
        av_dict_set(&codecOptions, "preset", "ultrafast", 0);
        av_dict_set(&codecOptions, "crf", "23", 0);
    }
    else
    {
        av_dict_set(&codecOptions, "deadline", "realtime", 0);
        av_dict_set(&codecOptions, "cpu-used", "8", 0);
        av_dict_set(&codecOptions, "crf", "30", 0);
        av_dict_set(&codecOptions, "b", "0", 0);
        av_dict_set(&codecOptions, "row-mt", "1", 0);
    }
    status = avcodec_open2(c, codec, &codecOptions);
    av_dict_free(&codecOptions);
    if (status < 0)
        return fail(std::string("the ") + codec->name + " encoder could not be started", status);

    context->Stream = avformat_new_stream(context->Format, nullptr);
    if (context->Stream == nullptr)
        return fail("out of memory");
    context->Stream->time_base = c->time_base;
    status = avcodec_parameters_from_context(context->Stream->codecpar, c);
    if (status < 0)
        return fail("the video stream could not be set up", status);

    constexpr int BufferSize = 1 << 16;
    auto* buffer = static_cast<unsigned char*>(av_malloc(BufferSize));
    if (buffer == nullptr)
        return fail("out of memory");
    context->Io = avio_alloc_context(buffer, BufferSize, 1, &sink, nullptr, WritePacket,
                                     sink.Seekable() ? Seek : nullptr);
    if (context->Io == nullptr)
    {
        av_free(buffer);
        return fail("out of memory");
    }
    context->Io->seekable = sink.Seekable() ? AVIO_SEEKABLE_NORMAL : 0;
    context->Format->pb = context->Io;
    context->Format->flags |= AVFMT_FLAG_CUSTOM_IO;

    AVDictionary* muxerOptions = nullptr;
    // MP4 writes its index at the end and goes back to fill in sizes; a pipe
    // gets fragments that need neither. A file that can be read back gets its
    // index moved to the front once it is complete, so that a browser plays
    // it while it loads.
    if (format == TVideoFormat::Mp4H264 && !sink.Seekable())
        av_dict_set(&muxerOptions, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
    else if (format == TVideoFormat::Mp4H264 && sink.ReadableFile())
    {
        av_dict_set(&muxerOptions, "movflags", "faststart", 0);
        context->Format->opaque = &sink;
        context->Format->io_open = OpenForReadingBack;
        context->Format->io_close2 = CloseReadBack;
    }
    status = avformat_write_header(context->Format, &muxerOptions);
    av_dict_free(&muxerOptions);
    if (status < 0)
        return fail("the video header could not be written", status);

    context->Convert = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height,
                                      AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    context->Rgb = av_frame_alloc();
    context->Frame = av_frame_alloc();
    context->Packet = av_packet_alloc();
    if (context->Convert == nullptr || context->Rgb == nullptr || context->Frame == nullptr ||
        context->Packet == nullptr)
        return fail("out of memory");
    for (const auto& [frame, pixelFormat] :
         {std::pair{context->Rgb, AV_PIX_FMT_RGB24}, std::pair{context->Frame, AV_PIX_FMT_YUV420P}})
    {
        frame->format = pixelFormat;
        frame->width = width;
        frame->height = height;
        status = av_frame_get_buffer(frame, 0);
        if (status < 0)
            return fail("out of memory", status);
    }

    return std::unique_ptr<TVideoEncoder>(new TVideoEncoder(std::move(context)));
}

bool TVideoEncoder::AddFrame(const TRaster& frame, std::string& error)
{
    TContext& c = *Context;
    if (frame.Width() != c.Codec->width || frame.Height() != c.Codec->height)
    {
        error = "a picture of " + std::to_string(frame.Width()) + " x " +
                std::to_string(frame.Height()) + " pixels does not fit a video of " +
                std::to_string(c.Codec->width) + " x " + std::to_string(c.Codec->height);
        return false;
    }
    int status = av_frame_make_writable(c.Frame);
    if (status < 0)
    {
        error = "out of memory";
        return false;
    }
    // swscale reads and writes whole vectors: its rows are aligned and padded,
    // which the raster's rows of exactly 3000 bytes are not.
    for (int32_t row = 0; row < frame.Height(); ++row)
        std::memcpy(c.Rgb->data[0] + static_cast<std::size_t>(row) * c.Rgb->linesize[0],
                    frame.Data() + static_cast<std::size_t>(row) * frame.Stride(),
                    static_cast<std::size_t>(frame.Stride()));
    sws_scale(c.Convert, c.Rgb->data, c.Rgb->linesize, 0, frame.Height(), c.Frame->data,
              c.Frame->linesize);
    c.Frame->pts = c.NextPts++;
    status = avcodec_send_frame(c.Codec, c.Frame);
    if (status < 0)
    {
        error = "a frame could not be encoded: " + FfmpegText(status);
        return false;
    }
    return Drain(error);
}

bool TVideoEncoder::Drain(std::string& error)
{
    TContext& c = *Context;
    for (;;)
    {
        int status = avcodec_receive_packet(c.Codec, c.Packet);
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
            return true;
        if (status < 0)
        {
            error = "a frame could not be encoded: " + FfmpegText(status);
            return false;
        }
        // Every frame shows for one frame's time. Without a duration the MP4
        // writer ends the track's edit list at the start of the last frame,
        // and players drop that frame.
        if (c.Packet->duration == 0)
            c.Packet->duration = 1;
        av_packet_rescale_ts(c.Packet, c.Codec->time_base, c.Stream->time_base);
        c.Packet->stream_index = c.Stream->index;
        status = av_interleaved_write_frame(c.Format, c.Packet);
        if (status < 0)
        {
            error = "the video could not be written: " + FfmpegText(status);
            return false;
        }
    }
}

bool TVideoEncoder::Finish(std::string& error)
{
    TContext& c = *Context;
    if (c.Finished)
        return true;
    c.Finished = true;
    int status = avcodec_send_frame(c.Codec, nullptr);
    if (status < 0)
    {
        error = "the video could not be finished: " + FfmpegText(status);
        return false;
    }
    if (!Drain(error))
        return false;
    status = av_write_trailer(c.Format);
    if (status < 0)
    {
        error = "the video could not be finished: " + FfmpegText(status);
        return false;
    }
    avio_flush(c.Io);
    if (c.Io->error < 0)
    {
        error = "the video could not be written: " + FfmpegText(c.Io->error);
        return false;
    }
    return true;
}

const char* TVideoEncoder::CodecName() const
{
    return Context->Codec->codec->name;
}

} // namespace orlith
