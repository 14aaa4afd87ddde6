#include "cli/output_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace orlith
{

std::optional<TOutputFile> TOutputFile::Open(const std::filesystem::path& path, std::string& error)
{
    // Whether the file is new decides whether a run that does not start may
    // remove it; O_EXCL tells without a race.
    bool created = true;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST)
    {
        created = false;
        fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    }
    std::FILE* stream = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (stream == nullptr)
    {
        error = path.string() + ": " + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return std::nullopt;
    }
    return TOutputFile(path, stream, created);
}

TOutputFile::TOutputFile(std::filesystem::path path, std::FILE* stream, bool created)
    : FilePath(std::move(path)), Stream(stream), Created(created)
{
}

TOutputFile::TOutputFile(TOutputFile&& other) noexcept
    : FilePath(std::move(other.FilePath)), Stream(std::exchange(other.Stream, nullptr)),
      Created(other.Created), FirstError(other.FirstError)
{
}

TOutputFile& TOutputFile::operator=(TOutputFile&& other) noexcept
{
    if (this != &other)
    {
        if (Stream != nullptr)
            std::fclose(Stream);
        FilePath = std::move(other.FilePath);
        Stream = std::exchange(other.Stream, nullptr);
        Created = other.Created;
        FirstError = other.FirstError;
    }
    return *this;
}

TOutputFile::~TOutputFile()
{
    if (Stream != nullptr)
        std::fclose(Stream);
}

std::string TOutputFile::ErrorText(int error) const
{
    return FilePath.string() + ": " + std::strerror(error);
}

bool TOutputFile::Truncate(std::string& error)
{
    const int fd = ::fileno(Stream);
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return true;
    if (::ftruncate(fd, 0) == 0)
        return true;
    error = ErrorText(errno);
    return false;
}

void TOutputFile::Discard()
{
    if (Stream != nullptr)
        std::fclose(std::exchange(Stream, nullptr));
    if (Created)
        ::unlink(FilePath.c_str());
}

bool TOutputFile::SameFileAs(const TOutputFile& other) const
{
    struct stat mine
    {
    };
    struct stat theirs
    {
    };
    return Stream != nullptr && other.Stream != nullptr && ::fstat(::fileno(Stream), &mine) == 0 &&
           ::fstat(::fileno(other.Stream), &theirs) == 0 && mine.st_dev == theirs.st_dev &&
           mine.st_ino == theirs.st_ino;
}

void TOutputFile::Fail()
{
    if (FirstError == 0)
        FirstError = errno != 0 ? errno : EIO;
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

bool TOutputFile::Close(std::string& error)
{
    if (Stream != nullptr)
    {
        errno = 0;
        if (std::fclose(std::exchange(Stream, nullptr)) != 0)
            Fail();
    }
    if (FirstError == 0)
        return true;
    error = ErrorText(FirstError);
    return false;
}

} // namespace orlith
