#pragma once

// Errors and notes of orlith-sim on standard error: one line each, after the
// program's name.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace orlith
{

inline void ReportError(const std::string& message)
{
    std::fprintf(stderr, "orlith-sim: %s\n", message.c_str());
}

// Prints `text` on standard output and flushes it. False, with the system's
// text reported, when it could not be written in full (a full disk, a closed
// pipe).
inline bool PrintToStandardOutput(const std::string& text)
{
    errno = 0;
    if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0)
        return true;
    ReportError(std::string("standard output: ") + std::strerror(errno != 0 ? errno : EIO));
    return false;
}

} // namespace orlith
