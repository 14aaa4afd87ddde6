// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The command line of orlith-sim. Input: the arguments, separated by NUL bytes.
//
// Properties: the parser always decides (a run, or an exit status of 0 after
// help or version text, or 2 after exactly one error line); the options of a
// run are sound: cycles from 0, --every from 1, a particle 1 to 4, the file of
// every option of FileOptions neither empty nor starting with '-', a picture
// format that matches the --shot file's extension; and the same arguments give
// the same outcome.

#include "cli/options.h"
#include "fuzz/fuzz_check.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using orlith::TCommandLine;
using orlith::TOptions;

struct TOutcome
{
    TCommandLine CommandLine;
    std::string Out;
    std::string Err;
};

TOutcome Parse(const std::vector<std::string>& arguments)
{
    std::vector<const char*> argv{"orlith-sim"};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    std::ostringstream out;
    std::ostringstream err;
    TOutcome outcome;
    outcome.CommandLine =
        orlith::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
    outcome.Out = out.str();
    outcome.Err = err.str();
    return outcome;
}

bool IsSoundFileName(const std::optional<std::filesystem::path>& file)
{
    return !file || (!file->empty() && !file->native().starts_with("-"));
}

std::string LowerExtension(const std::filesystem::path& file)
{
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

void CheckRun(const TOptions& options)
{
    ORLITH_FUZZ_CHECK(options.Cycles >= 0);
    ORLITH_FUZZ_CHECK(options.Every >= 1);
    ORLITH_FUZZ_CHECK(!options.ParticleKind ||
                      (*options.ParticleKind >= 1 && *options.ParticleKind <= 4));
    for (const orlith::TFileOption& file : orlith::FileOptions)
        ORLITH_FUZZ_CHECK(IsSoundFileName(options.*file.Field));
    if (options.ShotFile)
    {
        const std::string extension = LowerExtension(*options.ShotFile);
        ORLITH_FUZZ_CHECK(options.ShotFormat == orlith::TPictureFormat::Png ? extension == ".png"
                                                                            : extension == ".bmp");
    }
    for (const auto* text : {&options.Free, &options.Flux, &options.Diameter, &options.Step})
        ORLITH_FUZZ_CHECK(!*text || !(*text)->starts_with("--"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::vector<std::string> arguments;
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (std::size_t start = 0; start <= input.size() && !input.empty();)
    {
        const std::size_t end = std::min(input.find('\0', start), input.size());
        arguments.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    if (arguments.size() > 64)
        return 0;

    const TOutcome outcome = Parse(arguments);
    const TCommandLine& result = outcome.CommandLine;
    if (result.Run)
    {
        ORLITH_FUZZ_CHECK(outcome.Out.empty() && outcome.Err.empty());
        CheckRun(*result.Run);
    }
    else if (result.ExitStatus == 0)
        ORLITH_FUZZ_CHECK(!outcome.Out.empty() && outcome.Err.empty());
    else
    {
        ORLITH_FUZZ_CHECK(result.ExitStatus == 2);
        ORLITH_FUZZ_CHECK(outcome.Out.empty());
        ORLITH_FUZZ_CHECK(outcome.Err.starts_with("orlith-sim: "));
        ORLITH_FUZZ_CHECK(std::count(outcome.Err.begin(), outcome.Err.end(), '\n') == 1 &&
                          outcome.Err.back() == '\n');
    }

    const TOutcome again = Parse(arguments);
    ORLITH_FUZZ_CHECK(again.Out == outcome.Out && again.Err == outcome.Err &&
                      again.CommandLine.ExitStatus == result.ExitStatus &&
                      again.CommandLine.Run.has_value() == result.Run.has_value());
    return 0;
}
