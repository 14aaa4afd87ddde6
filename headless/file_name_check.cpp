// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "headless/file_name_check.h"

namespace orlith
{

// Judges an option's value by its text alone, without looking at the file system, and returns the
// message to show or nullopt.
std::optional<std::string> FileNameProblem(std::string_view value)
{
    // Has to come first, since front() on an empty view is undefined.
    if (value.empty())
        return "the file name is empty";
    if (value.front() == '-')
        return "'" + std::string(value) + "' looks like an option, not a file name (a file " +
               "whose name starts with '-' is given as ./" + std::string(value) + ")";
    return std::nullopt;
}

} // namespace orlith
