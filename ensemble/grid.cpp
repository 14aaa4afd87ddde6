#include "ensemble/grid.h"

#include "sim/scene.h"
#include "sim/state.h"

#include <memory>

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

TEnsembleRun TEnsembleGrid::Run(uint64_t index) const
{
    const TEnsembleConfiguration& configuration = Configurations[index / Seeds.Count()];
    const uint64_t seed = Seeds.At(index % Seeds.Count());
    return {configuration.Parameters, seed, {configuration.Key, Cycles, seed}};
}

std::optional<uint64_t> TEnsembleGrid::IndexOf(const TRunKey& key) const
{
    const auto configuration = ConfigurationIndex.find(key.Configuration);
    if (key.Cycles != Cycles || configuration == ConfigurationIndex.end())
        return std::nullopt;
    const std::optional<uint64_t> seed = Seeds.IndexOf(key.Seed);
    if (!seed)
        return std::nullopt;
    return configuration->second * Seeds.Count() + *seed;
}

TEnsembleGrid MakeEnsembleGrid(const TEnsembleOptions& options)
{
    const auto scratch = std::make_unique<SimulationState>();

    TEnsembleGrid grid{{}, options.Seeds, options.Cycles, {}};
    for (const uint8_t particle : options.Particles)
        for (const std::string& free : options.Free)
            for (const std::string& flux : options.Flux)
                for (const std::string& diameter : options.Diameter)
                    for (const std::string& step : options.Step)
                    {
                        const TRunParameters parameters(particle, {free, flux, diameter, step});
                        const TConfigurationKey key = Normalised(parameters, *scratch);
                        if (grid.ConfigurationIndex.emplace(key, grid.Configurations.size()).second)
                            grid.Configurations.push_back({parameters, key});
                    }
    return grid;
}

} // namespace orlith
