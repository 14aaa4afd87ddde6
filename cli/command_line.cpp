// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "cli/command_line.h"

#include "cli/exit_status.h"

#include <algorithm>

namespace orlith
{
namespace
{

// CLI11's message of a parse error, on one line.
std::string OneLine(std::string text)
{
    // Order matters: a final newline first becomes a space, which the loop below then strips, so
    // "a\nb\n" ends as "a b".
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

} // namespace

void SetUpCommandLine(CLI::App& app, const std::string& footer)
{
    app.set_version_flag("--version", ORLITH_VERSION,
                         "Print the version (" ORLITH_VERSION ") and exit");
    app.set_help_flag("-h,--help", "Print this help and exit");
    app.footer(footer);
    app.get_formatter()->column_width(28);
}

CLI::Validator Checked(std::function<std::string(const std::string&)> check)
{
    // The lambda owns `check`, so the validator may outlive the caller's function object. CLI11
    // hands over a mutable value, but `check` sees it as const and cannot rewrite the argument.
    return CLI::Validator([check = std::move(check)](std::string& value) { return check(value); },
                          "");
}

std::optional<int> ParseOrExit(CLI::App& app, int argc, const char* const* argv, std::ostream& out,
                               std::ostream& err)
{
    // CLI11 reports help and version requests as exceptions derived from ParseError, so their
    // handlers must come before the general one, or --help would end as bad input.
    try
    {
        app.parse(argc, argv);
    }
    catch (const CLI::CallForHelp& e)
    {
        return app.exit(e, out, err);
    }
    catch (const CLI::CallForVersion& e)
    {
        return app.exit(e, out, err);
    }
    catch (const CLI::ParseError& e)
    {
        // Bypasses app.exit, which would return CLI11's own error code instead of ExitBadInput.
        err << app.get_name() << ": " << OneLine(e.what()) << " (see --help)\n";
        return ExitBadInput;
    }
    return std::nullopt;
}

} // namespace orlith
