// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// A file that the programs write: a run's dump, picture and time series, the
// settings file, and any later output. Its contract:
//
// - A regular file (or a new one) is written to a temporary file in the same
//   folder (temporary_names.h) and renamed over its name only in Commit, once
//   every byte was written and flushed to the disk. Until then, and whenever
//   anything fails or the output is discarded, an earlier file stays byte for
//   byte as it was and the temporary file is removed, also when the program
//   is ended at once by a signal (see temporary_files.h). What a process
//   ended by SIGKILL leaves behind, the next Open of the same file removes
//   (leftover_temporaries.h).
// - A device, a pipe or a FIFO, and a name for an open descriptor such as
//   /dev/stdout, is written directly: it has nothing to replace. A FIFO that
//   no process reads yet is waited for only as long as the caller says.
// - A symbolic link is followed: the file it leads to is written, whether or
//   not that exists yet, and the link stays.
// - A file that the user may not write (no write permission bit for them, or
//   none at all, whoever runs the program) is never replaced.
// - Every failure is kept with the system's error text, so that a file that
//   was not written in full is never taken as saved.
//
// Use: Open, Write (and Flush to let a reader follow), then Commit. Dropping
// the object without Commit discards the output.

#include "store/temporary_names.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlith
{

// True when writing `a` and writing `b` would write one file: after
// following links, the same name in the same folder (also for a file that
// does not exist yet), or for existing files the same device and inode (a hard
// link). Never for a device, pipe or FIFO, which several outputs may share,
// nor for a path whose folder does not exist.
bool NameOneOutputFile(const std::filesystem::path& a, const std::filesystem::path& b);

// The system's text for the error number a failed file operation left, such
// as "No space left on device"; an input/output error where it left none, as
// some C libraries do after a failed write.
std::string SystemErrorText(int errorNumber);

class TOutputFile
{
  public:
    // While a FIFO has no reader, Open asks this every ReaderPollInterval and
    // waits on as long as it returns true. Without it, Open gives up at once.
    using TKeepWaiting = std::function<bool()>;
    static constexpr std::chrono::milliseconds ReaderPollInterval{10};

    // Opens `path` as described above. Fails, before anything is created,
    // when its folder does not exist, it is a folder, or it may not be
    // written; when the temporary file cannot be created; or with ENXIO when
    // it is a FIFO without a reader and `keepWaiting` does not wait (on) for
    // one. On failure returns nothing, sets `error` to "<path>: <system's
    // error text>" and leaves the error number in errno.
    static std::optional<TOutputFile> Open(const std::filesystem::path& path, std::string& error,
                                           const TKeepWaiting& keepWaiting = {});

    // Opens `path` to be written in place, emptied first (created if it does
    // not exist), for a file whose folder takes no new files. Loses the old
    // contents if writing then fails: use only when Open cannot work. Refuses
    // a file the user may not write, as Open does, and a FIFO without a
    // reader.
    static std::optional<TOutputFile> OpenInPlace(const std::filesystem::path& path,
                                                  std::string& error);

    TOutputFile(TOutputFile&& other) noexcept;
    TOutputFile& operator=(TOutputFile&& other) noexcept;
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;
    // Discards an output that was not committed.
    ~TOutputFile();

    // The path as given to Open, for messages.
    const std::filesystem::path& Path() const { return GivenPath; }
    // The temporary files of killed processes that Open removed, for the
    // program to say so.
    const std::vector<std::filesystem::path>& RemovedLeftovers() const { return Leftovers; }
    // True for a device, pipe or FIFO, written without a temporary file.
    bool WritesDirectly() const { return Direct; }
    // True when opening `path` would write the same file as this output (see
    // NameOneOutputFile). Never for outputs written directly: /dev/null may
    // take several.
    bool HasTarget(const std::filesystem::path& path) const;

    // True when SeekTo can work: the output goes to a file, not to a device,
    // pipe or FIFO. A video writer goes back to fill in sizes and indexes.
    bool Seekable() const { return !Direct && Stream != nullptr; }
    // Moves the write position to `position` bytes from the start. False, and
    // the failure kept as for Write, when that fails.
    bool SeekTo(int64_t position);

    // For a library that writes its file by name (HDF5): the file that this
    // output writes until Commit, the temporary file or, written in place, the
    // target. Nothing for a device, pipe or FIFO, which such a library cannot
    // write, and nothing after a failure. Commit then syncs and renames it as
    // any other output.
    std::optional<std::filesystem::path> FileWrittenByName() const;
    // Records that writing the file by name failed with `errorNumber` (EIO
    // when 0), so that Commit reports it and leaves an earlier file as it was.
    void RecordFailure(int errorNumber);
    // Appends `bytes`. After the first failure nothing more is written.
    void Write(std::string_view bytes);
    // Hands what was written so far to the system, so that a reader sees it
    // while the program goes on.
    void Flush();
    // True once a write or flush has failed.
    bool Failed() const { return FirstError != 0; }

    // Finishes the output: flushes it to the disk and renames the temporary
    // file over the target (closes a direct one). True when every write and
    // this succeeded; otherwise `error` is "<path>: <system's error text>" of
    // the first failure (its number in errno), the temporary file is removed
    // and an earlier file is left as it was.
    bool Commit(std::string& error);
    // Drops the output: the temporary file is removed, the target untouched.
    void Discard();

  private:
    TOutputFile(std::filesystem::path given, std::filesystem::path destination, bool direct);
    // OpenInPlace, which Open also is for a device, pipe or FIFO.
    static std::optional<TOutputFile> OpenWithoutTemporary(const std::filesystem::path& path,
                                                           std::string& error,
                                                           const TKeepWaiting& keepWaiting);
    void Fail();
    void CloseStream();
    void RemoveTemporary();

    std::filesystem::path GivenPath;
    std::filesystem::path Destination; // the file finally written
    bool Direct = false;
    // The temporary file's name, where the signal-time cleanup can read it;
    // empty for direct and in-place outputs.
    std::unique_ptr<char[]> TemporaryName;
    std::FILE* Stream = nullptr;
    int FirstError = 0;
    std::vector<std::filesystem::path> Leftovers;
};

} // namespace orlith
