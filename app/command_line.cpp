// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "app/command_line.h"

#include <cstdlib>
#include <ostream>
#include <span>
#include <string_view>

namespace orlith
{
namespace
{

constexpr std::string_view HelpText =
    R"(Usage: orlith [OPTION]...
Orlith Simulator: the desktop window. Up to 50000 points stream across a
10 x 10 world around a model of one elementary particle (positron, electron,
rho-zero meson or proton); points that meet it are turned away and counted
as collisions. Start, Stop and Reset drive the run, Shot saves the field as
a BMP or PNG picture, and Exit (or closing the window) saves the four
parameter fields and the particle to the settings file for the next start.

Options:
  -h, --help     Print this help and exit
      --version  Print the version ()" ORLITH_VERSION R"() and exit

Qt's standard options are accepted as well, for example -platform NAME or
-style NAME. orlith-sim runs the same simulation without a window.
)";

} // namespace

std::optional<int> AnswerHelpOrVersion(int argc, const char* const* argv, std::ostream& out)
{
    // Qt removes its own options only when the application object is built,
    // which needs a display; these two are answered before that.
    for (const std::string_view argument : std::span(argv, argc).subspan(1))
    {
        if (argument == "-h" || argument == "--help")
        {
            out << HelpText;
            return EXIT_SUCCESS;
        }
        if (argument == "--version")
        {
            out << ORLITH_VERSION "\n";
            return EXIT_SUCCESS;
        }
    }
    return std::nullopt;
}

} // namespace orlith
