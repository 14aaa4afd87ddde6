// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// An output file as the place a video is written to: the headless tool's
// and the window's.

#include "store/output_file.h"
#include "video/byte_sink.h"

#include <string_view>

namespace orlith
{

class TOutputFileSink final : public TByteSink
{
  public:
    // `file` must outlive the sink.
    explicit TOutputFileSink(TOutputFile& file) : File(file) {}

    bool WriteBytes(const uint8_t* bytes, std::size_t size) override
    {
        File.Write(std::string_view(reinterpret_cast<const char*>(bytes), size));
        return !File.Failed();
    }
    bool SeekTo(int64_t position) override { return File.SeekTo(position); }
    bool Seekable() const override { return File.Seekable(); }
    std::optional<std::filesystem::path> ReadableFile() override
    {
        File.Flush();
        return File.Failed() ? std::nullopt : File.FileWrittenByName();
    }

  private:
    TOutputFile& File;
};

} // namespace orlith
