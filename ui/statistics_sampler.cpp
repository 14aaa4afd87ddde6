// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ui/statistics_sampler.h"

#include "sim/text.h"
#include "ui/statistics_window.h"

namespace orlith
{
namespace
{

// A pump of the run's events that takes longer than this was held by a menu
// or a dialog; ordinary pumps take a few milliseconds.
constexpr double HeldPumpSeconds = 0.25;

} // namespace

QString SceneSubject(const SimulationState& state, const QString& particle, char decimalSeparator,
                     uint64_t seed)
{
    const auto text = [](const std::string& utf8) { return QString::fromStdString(utf8); };
    return QStringLiteral("%1: Free %2, Flux %3, Diameter %4, Step %5, seed %6")
        .arg(particle, text(IntToText(state.FreeCount)), text(IntToText(state.FluxCount)),
             text(FloatToText(state.Diameter, decimalSeparator)),
             text(FloatToText(state.Step, decimalSeparator)), QString::number(seed));
}

void TStatisticsSampler::StartScene(const QString& subject, int64_t collisions)
{
    Plots.Clear(subject);
    Clock.start();
    SampleFrom = 0;
    Collisions = collisions;
}

void TStatisticsSampler::Tick(const SimulationState& state, bool held)
{
    const double now = Seconds();
    if (held)
        Plots.BreakLines();
    else
        Plots.AddSample({.Seconds = now,
                         .RunSeconds = now - SampleFrom,
                         .Cycles = int64_t{state.CycleCount} - state.LastCycleCount,
                         .Collisions = state.CollisionCount - Collisions,
                         .CycleCount = state.CycleCount});
    SampleFrom = now;
    Collisions = state.CollisionCount;
}

void TStatisticsSampler::AfterPump(double pumpStart, bool running)
{
    const double now = Seconds();
    if (running && now - pumpStart > HeldPumpSeconds)
        SampleFrom = now;
}

double TStatisticsSampler::Seconds() const
{
    // The clock starts with the first scene; the pumps of its setup come first.
    return Clock.isValid() ? static_cast<double>(Clock.nsecsElapsed()) / 1e9 : 0.0;
}

} // namespace orlith
