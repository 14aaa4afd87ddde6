// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "headless/summary.h"

#include "headless/number_text.h"
#include "sim/arithmetic.h"
#include "sim/particles.h"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace orlith
{
namespace
{

// A JSON string of a text that holds only digits, signs, letters and points
// (the normalised field texts); quotes and backslashes are escaped all the same.
std::string JsonString(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text)
    {
        // The backslash goes in ahead of the character it escapes, so a"b becomes "a\"b".
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

} // namespace

// Cycles joins the earlier cycles to those of this run, while CyclesRun and Seconds cover this run
// alone. After 5000 earlier cycles, a run of 1000 in 2 s reports 6000 cycles but a rate of 500 per
// second.
TRunReport MakeRunReport(const SimulationState& state, const std::string& diameterText,
                         const std::string& stepText, uint64_t seed, int64_t earlierCycles,
                         int64_t cyclesRun, double seconds, int threads)
{
    // Values are matched to members by position, so this list must follow the declaration order of
    // TRunReport. Neighbours such as Free, Flux and Total share a type, and the compiler would not
    // notice a swap. The three nullopts at the end leave the optional counts unset.
    return {state.ParticleKind,
            state.FreeCount,
            state.FluxCount,
            state.TotalCount,
            state.Diameter,
            state.Step,
            diameterText,
            stepText,
            seed,
            earlierCycles + cyclesRun,
            state.CollisionCount,
            cyclesRun,
            seconds,
            threads,
            std::nullopt,
            std::nullopt,
            std::nullopt};
}

double CyclesPerSecond(const TRunReport& report)
{
    // The test avoids a division by zero, whose infinity or NaN JSON could not express as a
    // number.
    return report.Seconds > 0 ? static_cast<double>(report.CyclesRun) / report.Seconds : 0.0;
}

TJsonMembers JsonMembers(const TRunReport& report)
{
    // Each value must already be valid JSON, because FormatJson copies it unchanged: numbers go in
    // bare, and the two field texts get their quotes from JsonString.
    TJsonMembers members{
        {"particle", std::to_string(report.ParticleKind)},
        {"free", std::to_string(report.Free)},
        {"flux", std::to_string(report.Flux)},
        {"total", std::to_string(report.Total)},
        {"diameter", ShortestText(report.Diameter)},
        {"step", ShortestText(report.Step)},
        {"diameter_text", JsonString(report.DiameterText)},
        {"step_text", JsonString(report.StepText)},
        {"seed", std::to_string(report.Seed)},
        {"cycles", std::to_string(report.Cycles)},
        {"collisions", std::to_string(report.Collisions)},
        {"seconds", FixedText(report.Seconds, 6)},
        {"cycles_per_second", FixedText(CyclesPerSecond(report), 3)},
        {"threads", std::to_string(report.Threads)},
        // Runs of another arithmetic give other results from the same seed.
        {"arithmetic", std::to_string(ArithmeticVersion)},
    };
    // The test asks whether a count was set, not whether it is above zero, so a set count of 0 is
    // still written.
    if (report.VideoFrames)
        members.emplace_back("video_frames", std::to_string(*report.VideoFrames));
    if (report.DensitySamples)
        members.emplace_back("density_samples", std::to_string(*report.DensitySamples));
    if (report.TrajectorySamples)
        members.emplace_back("trajectory_samples", std::to_string(*report.TrajectorySamples));
    return members;
}

std::string FormatJson(const TJsonMembers& members)
{
    std::string json = "{";
    for (const auto& [key, value] : members)
    {
        // The opening brace already makes the size 1, so anything longer means a member precedes
        // this one and a comma is due. No members at all gives {}.
        if (json.size() > 1)
            json += ',';
        json += '"';
        // Keys are written without escaping, so they must hold no quotes or backslashes.
        json += key;
        json += "\":";
        json += value;
    }
    return json + "}\n";
}

std::string FormatJson(const TRunReport& report)
{
    return FormatJson(JsonMembers(report));
}

std::string FormatSummary(const TRunReport& report)
{
    // Diameter and step are shown as their normalised texts here, where the JSON report gives both
    // number and text.
    std::vector<std::pair<std::string_view, std::string>> lines{{
        {"particle", std::string(ParticleName(report.ParticleKind)) + " (" +
                         std::to_string(report.ParticleKind) + ")"},
        {"free", std::to_string(report.Free)},
        {"flux", std::to_string(report.Flux)},
        {"total", std::to_string(report.Total)},
        {"diameter", report.DiameterText},
        {"step", report.StepText},
        {"seed", std::to_string(report.Seed)},
        {"cycles", std::to_string(report.Cycles)},
        {"collisions", std::to_string(report.Collisions)},
        {"seconds", FixedText(report.Seconds, 3)},
        {"cycles/s", FixedText(CyclesPerSecond(report), 1)},
    }};
    if (report.VideoFrames)
        lines.emplace_back("frames", std::to_string(*report.VideoFrames));
    if (report.DensitySamples)
        lines.emplace_back("samples", std::to_string(*report.DensitySamples));
    if (report.TrajectorySamples)
        lines.emplace_back("trajectory", std::to_string(*report.TrajectorySamples));
    std::string text;
    for (const auto& [name, value] : lines)
    {
        text += name;
        // Pads the name to a column of 12, so "free" gets 8 spaces and "collisions" 2. A name must
        // not be longer than 12: the subtraction is unsigned and would wrap to a huge count.
        text.append(12 - name.size(), ' ');
        text += value;
        text += '\n';
    }
    return text;
}

} // namespace orlith
