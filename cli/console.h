// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Where orlith-sim (or orlith-ensemble) reports: its standard output and
// standard error, or, for a run inside a test, streams of the test's own.
// Errors and notes are one line each on the error stream, after the
// program's name.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace orlith
{

struct TConsole
{
    std::FILE* Out = stdout;
    std::FILE* Err = stderr;
    const char* Program = "orlith-sim";

    void ReportError(const std::string& message) const
    {
        std::fprintf(Err, "%s: %s\n", Program, message.c_str());
    }

    // Prints `text` on Out and flushes it. False, with the system's text
    // reported, when it could not be written in full (a full disk, a closed
    // pipe).
    bool Print(const std::string& text) const
    {
        errno = 0;
        if (std::fputs(text.c_str(), Out) >= 0 && std::fflush(Out) == 0)
            return true;
        ReportError(std::string("standard output: ") + std::strerror(errno != 0 ? errno : EIO));
        return false;
    }

    // True when the error stream is a terminal, the only place for a
    // progress line.
    bool ErrIsTerminal() const
    {
        const int descriptor = ::fileno(Err);
        return descriptor >= 0 && ::isatty(descriptor) == 1;
    }
};

} // namespace orlith
