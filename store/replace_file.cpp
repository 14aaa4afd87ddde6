#include "store/replace_file.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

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

// The file that a write to `target` would change: the end of its chain of
// links when it exists, else `target` itself.
std::filesystem::path ResolvedTarget(const std::filesystem::path& target)
{
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::canonical(target, error);
    return error ? target : resolved;
}

// Gives the new file the permission bits of the file it replaces; a new file
// keeps the ones that open() gave it under the process's umask.
bool CopyPermissions(const std::filesystem::path& from, int toFd)
{
    struct stat old = {};
    if (::stat(from.c_str(), &old) != 0)
        return true;
    return ::fchmod(toFd, old.st_mode & 07777) == 0;
}

} // namespace

std::filesystem::path TemporaryPathFor(const std::filesystem::path& target)
{
    std::filesystem::path temporary = target;
    temporary += "." + std::to_string(::getpid()) + ".tmp";
    return temporary;
}

bool ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes)
{
    const std::filesystem::path destination = ResolvedTarget(target);
    const std::filesystem::path temporary = TemporaryPathFor(destination);

    // A file of this name can only be left over from an earlier process with
    // the same id that ended during a save. O_EXCL then refuses whatever is
    // still in the way, and never follows a link.
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;

    bool ok = CopyPermissions(destination, fd) && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), destination.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

} // namespace orlith
