#pragma once

// Errors and notes of orlith-sim on standard error: one line each, after the
// program's name.

#include <cstdio>
#include <string>

namespace orlith
{

inline void ReportError(const std::string& message)
{
    std::fprintf(stderr, "orlith-sim: %s\n", message.c_str());
}

} // namespace orlith
