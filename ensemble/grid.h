// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The runs of an ensemble: every configuration (particle x Free x Flux x
// Diameter x Step texts) with every seed. A configuration is known by its
// normalised values, the ones a run reports, so texts that normalise alike
// (60000 and 49500 free granules with 500 flux points) make one
// configuration, and a run in the output file is found again by what it
// reports. The grid says so, as it says which texts were replaced: a grid
// that shrinks without a word is not the one the user asked for.

#include "cli/run_parameters.h"
#include "ensemble/ensemble_options.h"

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

namespace orlith
{

// A configuration as its runs report it.
struct TConfigurationKey
{
    uint8_t Particle = 0;
    int32_t Free = 0;
    int32_t Flux = 0;
    std::string DiameterText; // normalised, '.' as the decimal separator
    std::string StepText;

    friend auto operator<=>(const TConfigurationKey&, const TConfigurationKey&) = default;
};

// One run as it reports itself.
struct TRunKey
{
    TConfigurationKey Configuration;
    int64_t Cycles = 0;
    uint64_t Seed = 0;

    friend auto operator<=>(const TRunKey&, const TRunKey&) = default;
};

struct TEnsembleRun
{
    TRunParameters Parameters; // the texts as given
    uint64_t Seed = 0;
    TRunKey Key;
};

struct TEnsembleGrid
{
    // In the order of the command line, configuration by configuration.
    std::vector<TConfigurationKey> Configurations;
    // Configurations x seeds, in the same order, each run once.
    std::vector<TEnsembleRun> Runs;
    // What became of the texts, for the user, one line each and each line
    // once: every text that the scene setup replaced, with the reason
    // orlith-sim gives, and the texts that made one configuration.
    std::vector<std::string> Notes;
};

// The grid of `options`. Normalising the texts builds a scene of each
// configuration, so this takes a moment per configuration.
TEnsembleGrid MakeEnsembleGrid(const TEnsembleOptions& options);

} // namespace orlith
