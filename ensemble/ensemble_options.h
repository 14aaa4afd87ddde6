// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The command line of orlith-ensemble: the grid of configurations (particles
// times the parameter texts), the seeds that each configuration runs with,
// the cycles of every run and the output files.

#include "ensemble/seed_list.h"
#include "sim/scene.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orlith
{

struct TEnsembleOptions
{
    std::vector<uint8_t> Particles;
    TSeedList Seeds;
    // Parameter texts, read as orlith-sim reads them; the defaults are its own.
    std::vector<std::string> Free;
    std::vector<std::string> Flux;
    std::vector<std::string> Diameter;
    std::vector<std::string> Step;
    // The parameter fields whose option was not given: their list holds the
    // default text.
    std::set<TParameterField> DefaultTexts;
    int64_t Cycles = 1000;
    std::filesystem::path OutFile;
    std::optional<std::filesystem::path> SummaryFile;
    int Jobs = 1; // local workers without MPI
    bool Quiet = false;
};

// The outcome of reading the command line: the options, or the status to exit
// with once help, the version or an error has been printed.
struct TEnsembleCommandLine
{
    std::optional<TEnsembleOptions> Run;
    int ExitStatus = 0;
};

// Reads argv. --help and --version print to `out` and ask for status 0; a bad
// option or value prints one line to `err` and asks for status 2.
TEnsembleCommandLine ParseEnsembleCommandLine(int argc, const char* const* argv, std::ostream& out,
                                              std::ostream& err);

// The same on the program's standard output and error, where `prints` (rank
// 0 under MPI; the other ranks print nothing). Help or version text that
// cannot be written (a full disk, a closed pipe) is reported with the
// system's text and asks for status 1.
TEnsembleCommandLine ReadEnsembleCommandLine(int argc, const char* const* argv, bool prints);

} // namespace orlith
