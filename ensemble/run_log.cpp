// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ensemble/run_log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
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
                                     int& status, std::vector<std::string>& notes)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    const auto fail = [&](const std::string& what, int exitStatus)
    {
        error = path.string() + ": " + what;
        status = exitStatus;
        if (fd >= 0)
            ::close(fd);
        return std::nullopt;
    };
    struct stat file
    {
    };
    if (fd < 0 || ::fstat(fd, &file) != 0)
        return fail(std::strerror(errno), 1);
    if (!S_ISREG(file.st_mode))
        return fail(std::strerror(S_ISDIR(file.st_mode) ? EISDIR : EINVAL), 1);
    // Before anything is read: a second ensemble on the same file would take
    // the line that this one is writing for a cut one.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return fail(errno == EWOULDBLOCK
                        ? "another orlith-ensemble is writing this file; wait until it ends, or "
                          "give another --out"
                        : std::strerror(errno),
                    1);
    std::string text;
    if (!ReadAll(fd, text))
        return fail(std::strerror(errno), 1);

    // What follows the last end of line is a line whose write was cut short,
    // if it is a run's.
    const std::size_t complete = text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1;
    const std::string_view cut = std::string_view(text).substr(complete);
    if (!cut.empty() && !IsCutRunRecord(cut))
        return fail("not a run log of orlith-ensemble: its last line has no end of line and is no "
                    "run's line; nothing was changed",
                    2);
    text.resize(complete);
    std::vector<std::string> foreign;
    std::vector<TRunRecord> found = ParseRunLog(text, path, foreign);
    if (found.empty() && !foreign.empty())
        return fail("not a run log of orlith-ensemble: none of its lines is a run; nothing was "
                    "changed",
                    2);
    if (!cut.empty())
    {
        if (::ftruncate(fd, static_cast<off_t>(complete)) != 0)
            return fail(std::strerror(errno), 1);
        notes.push_back(path.string() + ": removed an unfinished last line");
    }
    notes.insert(notes.end(), foreign.begin(), foreign.end());
    return TRunLog(path, fd, std::move(found));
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
