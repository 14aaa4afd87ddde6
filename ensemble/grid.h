// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The runs of an ensemble: every configuration (particle x Free x Flux x
// Diameter x Step texts) with every seed. A configuration is known by its
// normalised values, the ones a run reports, so texts that normalise alike
// (60000 and 49500 free granules with 500 flux points) make one
// configuration, and a run in the output file is found again by what it
// reports. The grid says so, as it says which texts were replaced: a grid
// that shrinks without a word is not the one the user asked for. The runs
// themselves are never held all at once: each is made from its index when it
// is handed out, so that ten million seeds cost no memory.

#include "ensemble/ensemble_options.h"
#include "ensemble/seed_list.h"
#include "headless/run_parameters.h"

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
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

struct TEnsembleConfiguration
{
    TRunParameters Parameters; // the first texts given that normalise to Key
    TConfigurationKey Key;
};

struct TEnsembleGrid
{
    // In the order of the command line, each once.
    std::vector<TEnsembleConfiguration> Configurations;
    TSeedList Seeds;
    int64_t Cycles = 0;

    // Configurations x seeds, each run once: run i is configuration
    // i / Seeds.Count() with seed Seeds.At(i % Seeds.Count()).
    uint64_t RunCount() const { return Configurations.size() * Seeds.Count(); }
    TEnsembleRun Run(uint64_t index) const;
    // The index of the run that reports `key`; nothing for a run of another
    // grid.
    std::optional<uint64_t> IndexOf(const TRunKey& key) const;

    // Where each configuration is in Configurations.
    std::map<TConfigurationKey, std::size_t> ConfigurationIndex;
    // What became of the texts, for the user, one line each and each line
    // once: every text that the scene setup replaced, with the reason
    // orlith-sim gives, and the texts that made one configuration.
    std::vector<std::string> Notes;
};

// The grid of `options`. Normalising the texts builds a scene of each
// configuration, so this takes a moment per configuration.
TEnsembleGrid MakeEnsembleGrid(const TEnsembleOptions& options);

} // namespace orlith
