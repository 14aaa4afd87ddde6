// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The one check of a file name given to an option of the headless tools.

#include <optional>
#include <string>
#include <string_view>

namespace orlith
{

// Why `value` cannot be the file of an option, or nothing. An empty name is
// none; a name that starts with '-' is refused too, because it is far more
// often a forgotten value followed by the next option ("--save-state --json")
// than a file of that name, which is still reached as "./-name".
std::optional<std::string> FileNameProblem(std::string_view value);

} // namespace orlith
