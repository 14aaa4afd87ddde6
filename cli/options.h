// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The command line of orlith-sim. The option names, their defaults and the
// exit statuses are a contract: scripts depend on them.

#include "headless/picture_format.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace orlith
{

struct TOptions
{
    // What was given explicitly; --settings fills the rest from the settings
    // file, and the built-in defaults whatever is left.
    std::optional<uint8_t> ParticleKind; // 1 positron .. 4 proton
    std::optional<std::string> Free;
    std::optional<std::string> Flux;
    std::optional<std::string> Diameter;
    std::optional<std::string> Step;
    bool FromSettings = false;

    int64_t Cycles = 1000;
    std::optional<uint64_t> Seed; // from the clock when not given

    std::optional<std::filesystem::path> DumpFile;
    std::optional<std::filesystem::path> ShotFile;
    TPictureFormat ShotFormat = TPictureFormat::Bmp;
    std::optional<std::filesystem::path> CsvFile;
    int64_t Every = 100;                              // cycles between two rows of the time series
    int Threads = 0;                                  // threads of the engine; 0 lets it choose
    std::optional<std::filesystem::path> VideoFile;   // .mp4 or .webm
    int64_t FrameEvery = 10;                          // cycles between two frames: a multiple of 10
    std::optional<std::filesystem::path> DensityFile; // .png
    std::optional<std::filesystem::path> DensityCsvFile;
    int32_t DensitySize = 500;                           // cells along each side of the density map
    std::optional<std::filesystem::path> TrajectoryFile; // HDF5, laid out as H5MD
    int64_t TrajectoryEvery = 100; // cycles between two samples: a multiple of 10

    // --load-state continues a saved run instead of building a scene; the
    // options that choose a scene are refused with it. --save-state writes
    // the state after the run.
    std::optional<std::filesystem::path> LoadStateFile;
    std::optional<std::filesystem::path> SaveStateFile;

    bool Json = false;
    bool Quiet = false;
};

// The options that name a file, each with its field of TOptions. Every one
// of them goes through the one check of file names (headless/file_name_check.h)
// before any check of its own; the fuzz target holds the parsed options to
// the same table.
struct TFileOption
{
    const char* Name;
    std::optional<std::filesystem::path> TOptions::*Field;
};
inline constexpr std::array<TFileOption, 9> FileOptions{{
    {"--dump", &TOptions::DumpFile},
    {"--shot", &TOptions::ShotFile},
    {"--csv", &TOptions::CsvFile},
    {"--load-state", &TOptions::LoadStateFile},
    {"--save-state", &TOptions::SaveStateFile},
    {"--video", &TOptions::VideoFile},
    {"--density", &TOptions::DensityFile},
    {"--density-csv", &TOptions::DensityCsvFile},
    {"--trajectory", &TOptions::TrajectoryFile},
}};

// Whether an output asked for shows or keeps the field picture: --shot and
// --video show it, --save-state keeps it with the erase history that a
// continued run draws on. The dump, the time series, the density map and the
// report are the same whether the field is drawn or not.
bool NeedsField(const TOptions& options);

// The outcome of reading the command line: either the options of a run, or
// the status to exit with once help, the version or an error has been printed.
struct TCommandLine
{
    std::optional<TOptions> Run;
    int ExitStatus = 0;
};

// Reads argv. --help and --version print to `out` and ask for exit status 0;
// a bad option or value prints one line to `err` and asks for status 2.
TCommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out,
                              std::ostream& err);

} // namespace orlith
