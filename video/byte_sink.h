// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Where an encoded video goes: a file that can be written and, for formats
// that go back to fill in sizes and indexes once all frames are known (MP4),
// repositioned. A pipe or a device cannot be repositioned; the encoder then
// writes a form that needs no going back.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace orlith
{

class TByteSink
{
  public:
    virtual ~TByteSink() = default;
    // Writes `size` bytes at the current position. False on failure.
    virtual bool WriteBytes(const uint8_t* bytes, std::size_t size) = 0;
    // Moves the write position to `position` bytes from the start. False
    // when that fails or the sink cannot be repositioned.
    virtual bool SeekTo(int64_t position) = 0;
    // True when SeekTo can work.
    virtual bool Seekable() const = 0;
    // The file the sink writes, where what was written so far can be read
    // back by name: MP4 moves its index to the front at the end by reading
    // the file again. Hands everything written so far to the system first.
    // Nothing for a pipe, a device or a sink that cannot be read back.
    virtual std::optional<std::filesystem::path> ReadableFile() { return std::nullopt; }
};

} // namespace orlith
