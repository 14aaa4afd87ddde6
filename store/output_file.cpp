// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "store/output_file.h"

#include "store/leftover_temporaries.h"
#include "store/temporary_files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace orlith
{
namespace
{

namespace fs = std::filesystem;

// As many links as the system itself follows before it gives up.
constexpr int MaximumLinks = 40;

// Where writing a path leads.
struct TTarget
{
    fs::path Destination; // the file finally written: no link, in a canonical folder
    bool Direct = false;  // a device, pipe or FIFO, or a name for an open descriptor
    bool Exists = false;
    struct stat Status
    {
    };
};

// Follows `path` through its links by hand, because a link that leads nowhere
// yet must still give the file it would create. Fails with an error number
// for a missing folder, a folder, or a loop of links.
std::optional<TTarget> ResolveTarget(const fs::path& path, int& error)
{
    if (path.empty())
    {
        error = ENOENT;
        return std::nullopt;
    }
    std::error_code failure;
    fs::path current = fs::absolute(path, failure);
    for (int links = 0; !failure; ++links)
    {
        const fs::path folder = fs::canonical(current.parent_path(), failure);
        if (failure)
            break;
        current = folder / current.filename();
        // /dev/stdout, /dev/fd/N and the like lead into /proc, to a descriptor
        // that this process already has open: replacing the file behind it
        // would take it from under that descriptor.
        if (current.native().starts_with("/proc/"))
            return TTarget{path, true, true, {}};

        TTarget target{current, false, false, {}};
        if (::lstat(current.c_str(), &target.Status) != 0)
        {
            if (errno == ENOENT)
                return target;
            error = errno;
            return std::nullopt;
        }
        if (S_ISDIR(target.Status.st_mode))
        {
            error = EISDIR;
            return std::nullopt;
        }
        if (!S_ISLNK(target.Status.st_mode))
        {
            target.Exists = true;
            target.Direct = !S_ISREG(target.Status.st_mode);
            return target;
        }
        if (links == MaximumLinks)
        {
            error = ELOOP;
            return std::nullopt;
        }
        const fs::path link = fs::read_symlink(current, failure);
        current = link.is_absolute() ? link : folder / link;
    }
    error = failure.value();
    return std::nullopt;
}

// Whether the user may change the file. A file without any write permission
// bit is write-protected on purpose, and is left alone even by root, whom the
// system would let write it.
bool UserMayWrite(const TTarget& target)
{
    return (target.Status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
           ::faccessat(AT_FDCWD, target.Destination.c_str(), W_OK, AT_EACCESS) == 0;
}

std::string ErrorText(const fs::path& path, int error)
{
    return path.string() + ": " + std::strerror(error);
}

bool IsFifo(const fs::path& path)
{
    struct stat status
    {
    };
    return ::stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// Opens a device, pipe or FIFO by the name given. A FIFO without a reader
// fails at once with ENXIO (a blocking open could not be given up); it is
// tried again every ReaderPollInterval while `keepWaiting` says so.
int OpenDirect(const fs::path& path, const TOutputFile::TKeepWaiting& keepWaiting)
{
    for (;;)
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
        {
            // Writes wait again, as for any file: a full pipe for its reader.
            const int flags = ::fcntl(fd, F_GETFL);
            if (flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0)
                return fd;
            const int code = errno;
            ::close(fd);
            errno = code;
            return -1;
        }
        // Only a FIFO without a reader is worth waiting for.
        const int code = errno;
        if (code != ENXIO || !keepWaiting || !IsFifo(path) || !keepWaiting())
        {
            errno = code;
            return -1;
        }
        std::this_thread::sleep_for(TOutputFile::ReaderPollInterval);
    }
}

} // namespace

std::optional<TOutputFile> TOutputFile::Open(const fs::path& path, std::string& error,
                                             const TKeepWaiting& keepWaiting)
{
    int code = 0;
    const std::optional<TTarget> target = ResolveTarget(path, code);
    if (target && target->Direct)
        return OpenWithoutTemporary(path, error, keepWaiting);
    if (target && target->Exists && !UserMayWrite(*target))
        code = EACCES;
    else if (target)
    {
        TOutputFile file(path, target->Destination, false);
        file.Leftovers = RemoveLeftoverTemporaries(target->Destination);
        const std::string temporary = TemporaryPathFor(target->Destination).native();
        file.TemporaryName = std::make_unique<char[]>(temporary.size() + 1);
        std::memcpy(file.TemporaryName.get(), temporary.c_str(), temporary.size() + 1);
        RecordTemporaryFile(file.TemporaryName.get());

        // A file of this name can only be left over from an earlier process
        // with the same id that was killed while writing. O_EXCL then refuses
        // whatever is still in the way, and never follows a link.
        ::unlink(file.TemporaryName.get());
        const int fd =
            ::open(file.TemporaryName.get(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            HoldTemporaryFile(fd);
            // The new file takes the place of the old one: same owner where
            // the system allows it, same permission bits.
            bool ok = true;
            if (target->Exists)
            {
                [[maybe_unused]] const int ignored =
                    ::fchown(fd, target->Status.st_uid, target->Status.st_gid);
                ok = ::fchmod(fd, target->Status.st_mode & 07777) == 0;
            }
            file.Stream = ok ? ::fdopen(fd, "wb") : nullptr;
            if (file.Stream != nullptr)
                return file;
            code = errno;
            ::close(fd);
        }
        else
            code = errno;
        file.Discard();
    }
    error = ErrorText(path, code);
    errno = code;
    return std::nullopt;
}

std::optional<TOutputFile> TOutputFile::OpenInPlace(const fs::path& path, std::string& error)
{
    return OpenWithoutTemporary(path, error, {});
}

std::optional<TOutputFile> TOutputFile::OpenWithoutTemporary(const fs::path& path,
                                                             std::string& error,
                                                             const TKeepWaiting& keepWaiting)
{
    int code = 0;
    const std::optional<TTarget> target = ResolveTarget(path, code);
    if (target && !target->Direct && target->Exists && !UserMayWrite(*target))
        code = EACCES;
    else if (target)
    {
        // A device or pipe is opened by the name given, a descriptor's name
        // included, a FIFO once it has a reader; a regular file is emptied
        // first.
        const int fd = target->Direct ? OpenDirect(path, keepWaiting)
                                      : ::open(target->Destination.c_str(),
                                               O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        std::FILE* stream = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
        if (stream != nullptr)
        {
            TOutputFile file(path, target->Destination, target->Direct);
            file.Stream = stream;
            return file;
        }
        code = errno;
        if (fd >= 0)
            ::close(fd);
    }
    error = ErrorText(path, code);
    errno = code;
    return std::nullopt;
}

TOutputFile::TOutputFile(fs::path given, fs::path destination, bool direct)
    : GivenPath(std::move(given)), Destination(std::move(destination)), Direct(direct)
{
}

TOutputFile::TOutputFile(TOutputFile&& other) noexcept
    : GivenPath(std::move(other.GivenPath)), Destination(std::move(other.Destination)),
      Direct(other.Direct), TemporaryName(std::move(other.TemporaryName)),
      Stream(std::exchange(other.Stream, nullptr)), FirstError(other.FirstError),
      Leftovers(std::move(other.Leftovers))
{
}

TOutputFile& TOutputFile::operator=(TOutputFile&& other) noexcept
{
    if (this != &other)
    {
        Discard();
        GivenPath = std::move(other.GivenPath);
        Destination = std::move(other.Destination);
        Direct = other.Direct;
        TemporaryName = std::move(other.TemporaryName);
        Stream = std::exchange(other.Stream, nullptr);
        FirstError = other.FirstError;
        Leftovers = std::move(other.Leftovers);
    }
    return *this;
}

TOutputFile::~TOutputFile()
{
    Discard();
}

std::string SystemErrorText(int errorNumber)
{
    return std::generic_category().message(errorNumber != 0 ? errorNumber : EIO);
}

bool NameOneOutputFile(const fs::path& a, const fs::path& b)
{
    int ignored = 0;
    const std::optional<TTarget> first = ResolveTarget(a, ignored);
    const std::optional<TTarget> second = ResolveTarget(b, ignored);
    if (!first || !second || first->Direct || second->Direct)
        return false;
    if (first->Destination == second->Destination)
        return true;
    // Another name (a hard link) of the same file.
    return first->Exists && second->Exists && first->Status.st_dev == second->Status.st_dev &&
           first->Status.st_ino == second->Status.st_ino;
}

bool TOutputFile::HasTarget(const fs::path& path) const
{
    // The destination is this output's file, links already followed.
    return !Direct && NameOneOutputFile(Destination, path);
}

void TOutputFile::Fail()
{
    RecordFailure(errno);
}

std::optional<fs::path> TOutputFile::FileWrittenByName() const
{
    if (Direct || Stream == nullptr || FirstError != 0)
        return std::nullopt;
    return TemporaryName ? fs::path(TemporaryName.get()) : Destination;
}

void TOutputFile::RecordFailure(int errorNumber)
{
    if (FirstError == 0)
        FirstError = errorNumber != 0 ? errorNumber : EIO;
}

bool TOutputFile::SeekTo(int64_t position)
{
    if (FirstError != 0 || !Seekable())
        return false;
    errno = 0;
    if (::fseeko(Stream, static_cast<off_t>(position), SEEK_SET) != 0)
    {
        Fail();
        return false;
    }
    return true;
}

void TOutputFile::Write(std::string_view bytes)
{
    if (FirstError != 0 || Stream == nullptr || bytes.empty())
        return;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), Stream) != bytes.size())
        Fail();
}

void TOutputFile::Flush()
{
    if (FirstError != 0 || Stream == nullptr)
        return;
    errno = 0;
    if (std::fflush(Stream) != 0)
        Fail();
}

void TOutputFile::CloseStream()
{
    if (Stream == nullptr)
        return;
    errno = 0;
    if (std::fclose(std::exchange(Stream, nullptr)) != 0)
        Fail();
}

void TOutputFile::RemoveTemporary()
{
    if (!TemporaryName)
        return;
    ::unlink(TemporaryName.get());
    ForgetTemporaryFile(TemporaryName.get());
    TemporaryName.reset();
}

bool TOutputFile::Commit(std::string& error)
{
    Flush();
    // A device has nothing to sync, and some refuse it.
    errno = 0;
    if (Stream != nullptr && FirstError == 0 && !Direct && ::fsync(::fileno(Stream)) != 0)
        Fail();
    CloseStream();
    if (TemporaryName && FirstError == 0)
    {
        errno = 0;
        if (::rename(TemporaryName.get(), Destination.c_str()) == 0)
        {
            ForgetTemporaryFile(TemporaryName.get());
            TemporaryName.reset();
        }
        else
            Fail();
    }
    RemoveTemporary();
    if (FirstError == 0)
        return true;
    error = ErrorText(GivenPath, FirstError);
    errno = FirstError;
    return false;
}

void TOutputFile::Discard()
{
    if (Stream != nullptr)
        std::fclose(std::exchange(Stream, nullptr));
    RemoveTemporary();
}

} // namespace orlith
