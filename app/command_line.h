// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The desktop program's own command line: --help and --version. Everything
// else on the command line belongs to Qt (-platform, -style ...).

#include <iosfwd>
#include <optional>

namespace orlith
{

// Prints the help or the version to `out` when argv asks for one and returns
// the exit status; otherwise returns nothing and the window starts. Needs no
// application object, so both answers work without a display.
std::optional<int> AnswerHelpOrVersion(int argc, const char* const* argv, std::ostream& out);

} // namespace orlith
