// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ensemble/run_record.h"

#include "headless/batch_run.h"
#include "headless/headless_host.h"
#include "headless/json_object.h"
#include "headless/number_text.h"
#include "headless/summary.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace orlith
{
namespace
{

std::optional<int64_t> Integer(const TJsonObject& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->second.IsString)
        return std::nullopt;
    return ParseNonNegativeDecimal(found->second.Text);
}

std::optional<std::string> Text(const TJsonObject& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->second.IsString)
        return std::nullopt;
    return found->second.Text;
}

std::optional<double> Number(const TJsonObject& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->second.IsString)
        return std::nullopt;
    const std::string& text = found->second.Text;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno != 0 || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::string RunEnsembleMember(const TEnsembleRun& run)
{
    // A run's line holds its counts only: no picture, so no field to draw.
    THeadlessSimulation simulation(run.Parameters, run.Seed, TFieldDrawing::Skipped);
    THeadlessHost host(simulation, {});
    const std::atomic<bool> never{false};
    // The runs themselves go on in parallel: each keeps to its own thread.
    const TEngineOptions engine{1};
    const TBatchResult result =
        RunBatch(simulation.State(), host, run.Key.Cycles, 0, never, engine, {});
    const TRunReport report =
        MakeRunReport(simulation.State(), simulation.Texts().Text(TParameterField::Diameter),
                      simulation.Texts().Text(TParameterField::Step), run.Seed, 0,
                      result.CyclesDone, result.Seconds, EngineThreads(engine));
    TJsonMembers members = JsonMembers(report);
    members.emplace_back(
        "collisions_per_cycle",
        ShortestText(static_cast<double>(report.Collisions) / static_cast<double>(report.Cycles)));
    return FormatJson(members);
}

bool IsCutRunRecord(std::string_view text)
{
    // {"particle": as FormatJson writes the first member of every report.
    const std::string start = "{\"" + JsonMembers(TRunReport{}).front().first + "\":";
    if (text.empty() || !(text.starts_with(start) || start.starts_with(text)))
        return false;
    // Numbers, the normalised texts, the keys, and JSON's punctuation.
    return std::all_of(text.begin(), text.end(),
                       [](char c)
                       {
                           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                                  (c >= 'A' && c <= 'Z') ||
                                  std::string_view("{}\":,._+-").find(c) != std::string_view::npos;
                       });
}

std::optional<TRunRecord> ParseRunRecord(std::string_view line)
{
    const std::optional<TJsonObject> object = ParseFlatJsonObject(line);
    if (!object)
        return std::nullopt;
    const auto particle = Integer(*object, "particle");
    const auto free = Integer(*object, "free");
    const auto flux = Integer(*object, "flux");
    const auto diameter = Text(*object, "diameter_text");
    const auto step = Text(*object, "step_text");
    const auto cycles = Integer(*object, "cycles");
    const auto seedText = object->find("seed");
    const auto collisionsPerCycle = Number(*object, "collisions_per_cycle");
    if (!particle || *particle > 255 || !free || *free > std::numeric_limits<int32_t>::max() ||
        !flux || *flux > std::numeric_limits<int32_t>::max() || !diameter || !step || !cycles ||
        seedText == object->end() || seedText->second.IsString || !collisionsPerCycle)
        return std::nullopt;
    const auto seed = ParseUnsignedDecimal(seedText->second.Text);
    if (!seed)
        return std::nullopt;
    TRunRecord record;
    record.Key = {{static_cast<uint8_t>(*particle), static_cast<int32_t>(*free),
                   static_cast<int32_t>(*flux), *diameter, *step},
                  *cycles,
                  *seed};
    record.CollisionsPerCycle = *collisionsPerCycle;
    if (object->contains("arithmetic"))
    {
        const auto arithmetic = Integer(*object, "arithmetic");
        if (!arithmetic || *arithmetic > std::numeric_limits<uint32_t>::max())
            return std::nullopt;
        record.Arithmetic = static_cast<uint32_t>(*arithmetic);
    }
    return record;
}

} // namespace orlith
