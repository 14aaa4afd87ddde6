#pragma once

// The particle and the four parameter texts of a run: the built-in defaults
// (those the window starts with), then with --settings the desktop program's
// settings file over them, then the options given on the command line.

#include "cli/options.h"

#include <cstdint>
#include <optional>
#include <string>

namespace orlith
{

struct TRunParameters
{
    uint8_t ParticleKind = 1;
    std::string Free = "20000";
    std::string Flux = "500";
    std::string Diameter = "0.01";
    std::string Step = "0.002";
};

// The parameters for `options`. Fails, with a one-line message in `error`,
// only for --settings: when the settings file does not exist or cannot be
// read. Creates no folder or file.
std::optional<TRunParameters> ResolveRunParameters(const TOptions& options, std::string& error);

} // namespace orlith
