// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "cli/resolve_parameters.h"

#include "sim/particles.h"
#include "store/data_folder.h"
#include "store/documents_folder.h"
#include "store/settings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace orlith
{
namespace
{

// The window writes Diameter and Step with the decimal separator of the
// user's locale. A text with one comma and no point was written with a
// decimal comma: it is read with a point, as this program reads numbers, so
// that the run uses the values the window used.
std::string WithDecimalPoint(std::string text)
{
    if (std::count(text.begin(), text.end(), ',') == 1 && text.find('.') == std::string::npos)
        text[text.find(',')] = '.';
    return text;
}

bool LoadSettingsFile(TRunParameters& parameters, std::string& error)
{
    // Only read here: nothing is created.
    const std::string dataFolder = DataFolderPath(DocumentsFolder());
    const std::filesystem::path file = SettingsFilePath(dataFolder);
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(file, ignored))
    {
        error = "--settings: there is no settings file " + file.string();
        return false;
    }
    if (!std::ifstream(file).is_open())
    {
        error = "--settings: cannot read " + file.string() + ": " + std::strerror(errno);
        return false;
    }

    // The file is in the user's 8-bit encoding, the one of the locale's
    // character type, which the program's entry takes over (main.cpp).
    TSettings settings{parameters.Free, parameters.Diameter, parameters.Step, parameters.Flux};
    LoadSettings(dataFolder, settings);
    parameters.Free = settings.Free;
    parameters.Diameter = WithDecimalPoint(settings.Diameter);
    parameters.Step = WithDecimalPoint(settings.Step);
    parameters.Flux = settings.Flux;
    parameters.ParticleKind = static_cast<uint8_t>(settings.Particle - '0');
    return true;
}

} // namespace

std::optional<TRunParameters> ResolveRunParameters(const TOptions& options, std::string& error)
{
    TRunParameters parameters;
    if (options.FromSettings && !LoadSettingsFile(parameters, error))
        return std::nullopt;
    if (options.ParticleKind)
        parameters.ParticleKind = *options.ParticleKind;
    if (options.Free)
        parameters.Free = *options.Free;
    if (options.Flux)
        parameters.Flux = *options.Flux;
    if (options.Diameter)
        parameters.Diameter = *options.Diameter;
    if (options.Step)
        parameters.Step = *options.Step;
    return parameters;
}

} // namespace orlith
