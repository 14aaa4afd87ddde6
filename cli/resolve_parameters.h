// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The particle and the four parameter texts that orlith-sim's command line
// asks for: the built-in defaults, then with --settings the desktop
// program's settings file over them, then the options given.

#include "cli/options.h"
#include "headless/run_parameters.h"

#include <optional>
#include <string>

namespace orlith
{

// The parameters for `options`. Fails, with a one-line message in `error`,
// only for --settings: when the settings file does not exist or cannot be
// read. Creates no folder or file.
std::optional<TRunParameters> ResolveRunParameters(const TOptions& options, std::string& error);

} // namespace orlith
