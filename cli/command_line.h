// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// What the command lines of orlith-sim and orlith-ensemble share, on CLI11:
// the version and help flags and the help's layout, validators made of a
// function, and the parse with its exits.

#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace orlith
{

// --version (the project's version), -h/--help, the help's `footer` and its
// column width.
void SetUpCommandLine(CLI::App& app, const std::string& footer);

// A validator that accepts a value where `check` returns an empty text; any
// other text is the message, which CLI11 prefixes with the option's name.
CLI::Validator Checked(std::function<std::string(const std::string&)> check);

// Parses the arguments. Nothing when the program goes on; otherwise the exit
// status: 0 after the help or the version (written to `out`), ExitBadInput
// after a parse error, which is written to `err` on one line as
// "<program>: <message> (see --help)".
std::optional<int> ParseOrExit(CLI::App& app, int argc, const char* const* argv, std::ostream& out,
                               std::ostream& err);

} // namespace orlith
