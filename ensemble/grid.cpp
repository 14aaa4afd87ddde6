// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ensemble/grid.h"

#include "headless/parameter_corrections.h"
#include "sim/particles.h"
#include "sim/state.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace orlith
{
namespace
{

// The notes of a grid, each once, in the order they were first made.
class TNotes
{
  public:
    void Add(std::string note)
    {
        if (Seen.insert(note).second)
            Lines.push_back(std::move(note));
    }
    std::vector<std::string> Take() { return std::move(Lines); }

  private:
    std::set<std::string> Seen;
    std::vector<std::string> Lines;
};

// The values that the scene setup makes of the texts, and the texts it
// writes back into `fields`.
TConfigurationKey Normalised(const TRunParameters& parameters, SimulationState& scratch,
                             PlainParameterFields& fields)
{
    SetParameterTexts(fields, parameters);
    NormaliseParameters(scratch, fields);
    return {parameters.ParticleKind, scratch.FreeCount, scratch.FluxCount,
            fields.Text(TParameterField::Diameter), fields.Text(TParameterField::Step)};
}

std::string Option(TParameterField field)
{
    return "--" + std::string(ParameterFieldName(field));
}

// The list whose value sets the limits of `field`'s value, when it has
// several: Step is limited by the Diameter, Free by the Flux.
std::optional<TParameterField> Limiting(const TEnsembleOptions& options, TParameterField field)
{
    if (field == TParameterField::Step && options.Diameter.size() > 1)
        return TParameterField::Diameter;
    if (field == TParameterField::Free && options.Flux.size() > 1)
        return TParameterField::Flux;
    return std::nullopt;
}

// "--step (default for diameter 0.05): 0.002 is below the minimum 0.0025;
// 0.005 is used": the option, whether its text is the default, and the value
// that set the limits when that comes from a list of several.
std::string CorrectionNote(const TEnsembleOptions& options, const TParameterCorrection& correction,
                           const ParameterFields& corrected)
{
    std::string details = options.DefaultTexts.contains(correction.Field) ? "default" : "";
    if (const std::optional<TParameterField> limiting = Limiting(options, correction.Field))
        details += (details.empty() ? "for " : " for ") +
                   std::string(ParameterFieldName(*limiting)) + " " + corrected.Text(*limiting);
    return Option(correction.Field) + (details.empty() ? "" : " (" + details + ")") + ": " +
           correction.Note;
}

// A text as a note shows it: in quotes when it would not stand out alone.
std::string Shown(const std::string& text)
{
    const bool plain = !text.empty() && text.find_first_of(" \t,") == std::string::npos;
    return plain ? text : "\"" + text + "\"";
}

// "--free 25k and --free 20000 make one configuration: free 20000" for the
// texts that made the configuration `key` more than once (each text given
// in the order of the command line), naming only the options whose texts
// differ. Empty when none does: a list named a value twice, which
// RepeatedNotes tells.
std::string SameConfigurationNote(const TEnsembleOptions& options,
                                  const std::vector<TRunParameters>& texts,
                                  const ParameterFields& corrected)
{
    std::vector<PlainParameterFields> given(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        SetParameterTexts(given[i], texts[i]);
    std::vector<TParameterField> differing;
    for (const TParameterField field : ParameterTextFields)
        if (std::any_of(given.begin(), given.end(),
                        [&](const PlainParameterFields& other)
                        { return other.Text(field) != given.front().Text(field); }))
            differing.push_back(field);
    if (differing.empty())
        return {};

    std::vector<std::string> shown;
    for (const PlainParameterFields& fields : given)
    {
        std::string line;
        for (const TParameterField field : differing)
            line += (line.empty() ? "" : " ") + Option(field) + " " + Shown(fields.Text(field));
        if (std::find(shown.begin(), shown.end(), line) == shown.end())
            shown.push_back(std::move(line));
    }
    std::string note;
    for (std::size_t i = 0; i < shown.size(); ++i)
        note += (i == 0 ? "" : i + 1 == shown.size() ? " and " : ", ") + shown[i];
    note += " make one configuration";
    // The value that set the limits of a text, when it comes from a list of
    // several and was the same for all of them.
    std::set<TParameterField> limits;
    for (const TParameterField field : differing)
        if (const std::optional<TParameterField> limiting = Limiting(options, field);
            limiting && std::find(differing.begin(), differing.end(), *limiting) == differing.end())
            limits.insert(*limiting);
    for (const TParameterField limiting : limits)
        note +=
            " with " + std::string(ParameterFieldName(limiting)) + " " + corrected.Text(limiting);
    std::string values;
    for (const TParameterField field : differing)
        values += (values.empty() ? "" : " ") + std::string(ParameterFieldName(field)) + " " +
                  corrected.Text(field);
    return note + ": " + values;
}

// "--free names 20000 more than once" for each list that repeats a value.
void RepeatedNotes(const TEnsembleOptions& options, TNotes& notes)
{
    std::map<uint8_t, int> particles;
    for (const uint8_t kind : options.Particles)
        if (++particles[kind] == 2)
            notes.Add("--particles names " + std::string(ParticleName(kind)) +
                      " more than once; it makes one configuration");
    const std::pair<TParameterField, const std::vector<std::string>*> lists[] = {
        {TParameterField::Free, &options.Free},
        {TParameterField::Flux, &options.Flux},
        {TParameterField::Diameter, &options.Diameter},
        {TParameterField::Step, &options.Step}};
    for (const auto& [field, list] : lists)
    {
        std::map<std::string, int> texts;
        for (const std::string& text : *list)
            if (++texts[text] == 2)
                notes.Add(Option(field) + " names " + Shown(text) +
                          " more than once; it makes one configuration");
    }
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
    TNotes notes;
    RepeatedNotes(options, notes);

    TEnsembleGrid grid{{}, options.Seeds, options.Cycles, {}, {}};
    // The texts that made each configuration, and the texts it was made of.
    std::map<TConfigurationKey, std::vector<TRunParameters>> seen;
    std::vector<PlainParameterFields> correctedTexts;
    for (const uint8_t particle : options.Particles)
        for (const std::string& free : options.Free)
            for (const std::string& flux : options.Flux)
                for (const std::string& diameter : options.Diameter)
                    for (const std::string& step : options.Step)
                    {
                        const TRunParameters parameters(particle, {free, flux, diameter, step});
                        PlainParameterFields corrected('.');
                        const TConfigurationKey key = Normalised(parameters, *scratch, corrected);
                        for (const TParameterCorrection& correction :
                             ParameterCorrections(parameters, corrected))
                            notes.Add(CorrectionNote(options, correction, corrected));
                        std::vector<TRunParameters>& texts = seen[key];
                        texts.push_back(parameters);
                        if (grid.ConfigurationIndex.emplace(key, grid.Configurations.size()).second)
                        {
                            grid.Configurations.push_back({parameters, key});
                            correctedTexts.push_back(corrected);
                        }
                    }
    for (std::size_t i = 0; i < grid.Configurations.size(); ++i)
        if (std::string note =
                SameConfigurationNote(options, seen[grid.Configurations[i].Key], correctedTexts[i]);
            !note.empty())
            notes.Add(std::move(note));
    grid.Notes = notes.Take();
    return grid;
}

} // namespace orlith
