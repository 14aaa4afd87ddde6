// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "store/leftover_temporaries.h"

#include "store/temporary_names.h"

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace orlith
{
namespace
{

bool ProcessRuns(pid_t pid)
{
    // EPERM: it runs, as another user.
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

// Removes `path` if it is a regular file that no process holds. The lock is
// taken before the name goes, so that a writer that is still there (on
// another machine sharing the folder, or in another process namespace, where
// its id means nothing here) keeps its file.
bool RemoveIfAbandoned(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status
    {
    };
    const bool abandoned = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                           ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.c_str()) == 0;
    ::close(fd);
    return abandoned;
}

} // namespace

void HoldTemporaryFile(int fd)
{
    ::flock(fd, LOCK_EX | LOCK_NB);
}

std::vector<std::filesystem::path> RemoveLeftoverTemporaries(const std::filesystem::path& target)
{
    std::vector<std::filesystem::path> removed;
    const std::string name = target.filename().native();
    const pid_t self = ::getpid();
    std::error_code failure;
    // A folder that cannot be listed keeps what it holds.
    for (std::filesystem::directory_iterator entry(target.parent_path(), failure), end;
         !failure && entry != end; entry.increment(failure))
    {
        const std::optional<pid_t> owner = TemporaryOwner(name, entry->path().filename().native());
        if (owner && *owner != self && !ProcessRuns(*owner) && RemoveIfAbandoned(entry->path()))
            removed.push_back(entry->path());
    }
    return removed;
}

} // namespace orlith
