// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ensemble/run_log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace orlith
{
namespace
{

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty())
    {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool ReadAll(int fd, std::string& text)
{
    char buffer[1 << 16];
    for (;;)
    {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace

std::vector<TRunRecord> ParseRunLog(std::string_view text, const std::filesystem::path& path,
                                    std::vector<std::string>& notes)
{
    std::vector<TRunRecord> records;
    std::size_t number = 0;
    while (!text.empty())
    {
        ++number;
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty())
            continue;
        if (std::optional<TRunRecord> record = ParseRunRecord(line))
            records.push_back(std::move(*record));
        else
            notes.push_back(path.string() + ": line " + std::to_string(number) +
                            " is no run; it is left as it is and not counted");
    }
    return records;
}

std::optional<TRunLog> TRunLog::Open(const std::filesystem::path& path, std::string& error,
                                     std::vector<std::string>& notes)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    std::string text;
    struct stat status
    {
    };
    bool ok = fd >= 0 && ::fstat(fd, &status) == 0;
    if (ok && !S_ISREG(status.st_mode))
    {
        errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        ok = false;
    }
    ok = ok && ReadAll(fd, text);
    // What follows the last end of line is a line whose write was cut short.
    const std::size_t complete = text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1;
    if (ok && complete < text.size())
    {
        ok = ::ftruncate(fd, static_cast<off_t>(complete)) == 0;
        if (ok)
            notes.push_back(path.string() + ": removed an unfinished last line");
        text.resize(complete);
    }
    if (!ok)
    {
        error = path.string() + ": " + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return std::nullopt;
    }
    return TRunLog(path, fd, ParseRunLog(text, path, notes));
}

TRunLog::TRunLog(std::filesystem::path path, int fd, std::vector<TRunRecord> found)
    : Path(std::move(path)), Fd(fd), Found(std::move(found))
{
}

TRunLog::TRunLog(TRunLog&& other) noexcept
    : Path(std::move(other.Path)), Fd(std::exchange(other.Fd, -1)), Found(std::move(other.Found))
{
}

TRunLog::~TRunLog()
{
    if (Fd >= 0)
        ::close(Fd);
}

bool TRunLog::Append(const std::string& line, std::string& error)
{
    if (WriteAll(Fd, line))
        return true;
    error = Path.string() + ": " + std::strerror(errno);
    return false;
}

} // namespace orlith
