// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// What a run reports on standard output: the values it used and its results,
// as one JSON object (--json) or as a short summary for people.

#include "sim/state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orlith
{

struct TRunReport
{
    uint8_t ParticleKind;
    int32_t Free;
    int32_t Flux;
    int32_t Total;
    double Diameter;
    double Step;
    std::string DiameterText; // the normalised field texts
    std::string StepText;
    uint64_t Seed;
    int64_t Cycles;     // cycles since the scene setup, also those before a saved state
    int64_t Collisions; // since the scene setup
    int64_t CyclesRun;  // cycles of this run, the ones that Seconds timed
    double Seconds;     // wall-clock time of the cycles
    int Threads;        // threads the engine used
    std::optional<int64_t> VideoFrames;       // with --video
    std::optional<int64_t> DensitySamples;    // with --density or --density-csv
    std::optional<int64_t> TrajectorySamples; // with --trajectory
};

// The report of the scene in `state` after a run of `cyclesRun` cycles that
// continued `earlierCycles` cycles of a saved state (0 for a new scene).
TRunReport MakeRunReport(const SimulationState& state, const std::string& diameterText,
                         const std::string& stepText, uint64_t seed, int64_t earlierCycles,
                         int64_t cyclesRun, double seconds, int threads);

// Cycles per second over the whole run; 0 when no time has passed.
double CyclesPerSecond(const TRunReport& report);

// The members of the JSON report in their order: key and value as JSON text.
using TJsonMembers = std::vector<std::pair<std::string, std::string>>;
TJsonMembers JsonMembers(const TRunReport& report);

// One line: {"particle":1,"free":20000,...}, numbers in JSON's own notation.
std::string FormatJson(const TJsonMembers& members);
std::string FormatJson(const TRunReport& report);

// A few aligned "name  value" lines.
std::string FormatSummary(const TRunReport& report);

} // namespace orlith
