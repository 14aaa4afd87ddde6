// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Sinks for the encoder tests: a file, which may pretend to be a pipe that
// cannot be repositioned, and one that fails after a number of bytes.

#include "video/byte_sink.h"

#include <cstdio>
#include <filesystem>

namespace orlith::test
{

class TTestFileSink final : public TByteSink
{
  public:
    TTestFileSink(const std::filesystem::path& path, bool seekable)
        : Stream(std::fopen(path.c_str(), "wb")), CanSeek(seekable)
    {
    }
    ~TTestFileSink() override
    {
        if (Stream != nullptr)
            std::fclose(Stream);
    }
    TTestFileSink(const TTestFileSink&) = delete;
    TTestFileSink& operator=(const TTestFileSink&) = delete;

    bool WriteBytes(const uint8_t* bytes, std::size_t size) override
    {
        return std::fwrite(bytes, 1, size, Stream) == size;
    }
    bool SeekTo(int64_t position) override
    {
        return CanSeek && ::fseeko(Stream, static_cast<off_t>(position), SEEK_SET) == 0;
    }
    bool Seekable() const override { return CanSeek; }
    // Closes the file so that it can be read back.
    void Close()
    {
        std::fclose(Stream);
        Stream = nullptr;
    }

  private:
    std::FILE* Stream;
    bool CanSeek;
};

// Takes `room` bytes, then fails every write, as a full disk would.
class TFullSink final : public TByteSink
{
  public:
    explicit TFullSink(std::size_t room) : Room(room) {}
    bool WriteBytes(const uint8_t*, std::size_t size) override
    {
        if (size > Room)
            return false;
        Room -= size;
        return true;
    }
    bool SeekTo(int64_t) override { return true; }
    bool Seekable() const override { return true; }

  private:
    std::size_t Room;
};

} // namespace orlith::test
