// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ensemble/grid.h"

#include "sim/scene.h"
#include "sim/state.h"

#include <memory>
#include <set>

namespace orlith
{
namespace
{

// The values that the scene setup makes of the texts.
TConfigurationKey Normalised(const TRunParameters& parameters, SimulationState& scratch)
{
    PlainParameterFields fields('.');
    SetParameterTexts(fields, parameters);
    NormaliseParameters(scratch, fields);
    return {parameters.ParticleKind, scratch.FreeCount, scratch.FluxCount,
            fields.Text(TParameterField::Diameter), fields.Text(TParameterField::Step)};
}

} // namespace

TEnsembleGrid MakeEnsembleGrid(const TEnsembleOptions& options)
{
    const auto scratch = std::make_unique<SimulationState>();

    TEnsembleGrid grid;
    std::set<TConfigurationKey> seen;
    for (const uint8_t particle : options.Particles)
        for (const std::string& free : options.Free)
            for (const std::string& flux : options.Flux)
                for (const std::string& diameter : options.Diameter)
                    for (const std::string& step : options.Step)
                    {
                        const TRunParameters parameters(particle, {free, flux, diameter, step});
                        const TConfigurationKey key = Normalised(parameters, *scratch);
                        if (!seen.insert(key).second)
                            continue;
                        grid.Configurations.push_back(key);
                        std::set<uint64_t> seeds;
                        for (const uint64_t seed : options.Seeds)
                            if (seeds.insert(seed).second)
                                grid.Runs.push_back(
                                    {parameters, seed, {key, options.Cycles, seed}});
                    }
    return grid;
}

} // namespace orlith
