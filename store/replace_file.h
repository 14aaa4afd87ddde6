// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Writing a whole file at once through TOutputFile: so that a crash, a full
// disk or any other failure part way through leaves either the old contents
// or the new ones, never a truncated file. Every file that a program holds in
// full before it writes it (pictures, maps, plots, states, settings, the
// ensemble's summary) is written here; outputs that grow while a run goes on
// (dumps, series, videos, trajectories) are TOutputFiles of their own.

#include "store/output_file.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace orlith
{

// The outcome of writing a file. When Saved is false, Error holds the
// system's text for the failure, for example "Permission denied", and an
// earlier file is as it was.
struct TSaveResult
{
    bool Saved = false;
    std::string Error;
};

// Writes `bytes` as the whole content of the file at `path`, through a
// temporary file renamed over it once complete and flushed (see
// output_file.h). A write-protected file is never replaced; a device, or a
// FIFO that a process reads, is written directly, and a FIFO without a reader
// is refused at once.
TSaveResult WriteFileBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes);
TSaveResult WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

// Makes `target` hold exactly `bytes`: writes them to TemporaryPathFor(target),
// flushes that file to the disk and renames it over `target`. When `target` is
// a symbolic link, the file it leads to is written and the link stays; an
// existing file keeps its permission bits, and one the user may not write is
// left alone. Only a regular file, or none, is written. Returns true once the
// new contents are in place. On any failure returns false with the reason in
// errno, removes the temporary file and leaves `target` as it was.
bool ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes);

// Makes `target` hold exactly `bytes` by emptying and rewriting it in place,
// for a folder that takes no new file, where ReplaceFileContents fails with
// EACCES. A failure part way leaves the file cut short. The other rules are
// those of ReplaceFileContents.
bool WriteFileInPlace(const std::filesystem::path& target, std::string_view bytes);

} // namespace orlith
