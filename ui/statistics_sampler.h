// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// What the live statistics are fed: at each tick of the statistics timer, the
// cycles and collisions counted since the previous tick and the time the run
// ran meanwhile. The time counts from the start of a run, not from a tick
// before it, and starts afresh where a menu or a dialog held the run.

#include "sim/state.h"

#include <QElapsedTimer>
#include <QString>
#include <cstdint>

namespace orlith
{

class TStatisticsWindow;

// The scene as the statistics' title names it: `particle`, the parameters of
// `state` with `decimalSeparator`, and the random source's `seed`.
QString SceneSubject(const SimulationState& state, const QString& particle, char decimalSeparator,
                     uint64_t seed);

class TStatisticsSampler
{
  public:
    // `plots` must outlive the sampler.
    explicit TStatisticsSampler(TStatisticsWindow& plots) : Plots(plots) {}

    // A new scene, which `subject` describes and which has counted
    // `collisions` so far: the plots start again.
    void StartScene(const QString& subject, int64_t collisions);
    // A run starts, where none was going on: its time counts from now.
    void RunStarts() { SampleFrom = Seconds(); }
    // A tick of the timer during a run of `state`, whose LastCycleCount is
    // the count at the previous tick; `held` where a menu or a dialog holds
    // the run, which breaks the plots' lines instead of adding a sample.
    void Tick(const SimulationState& state, bool held);
    // A pump of the window's events began at `pumpStart` (Seconds()) and
    // has just returned; a run held in it ran only from the pump's end on.
    void AfterPump(double pumpStart, bool running);

    // The time since the scene began, in seconds; 0 before the first scene.
    double Seconds() const;

  private:
    TStatisticsWindow& Plots;
    QElapsedTimer Clock;
    int64_t Collisions = 0; // CollisionCount at the previous sample
    // Where the time of the next sample begins: the previous tick, or later
    // where the run started or a hold of it ended since.
    double SampleFrom = 0;
};

} // namespace orlith
