// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// One simulation as the Python module drives it: the scene that orlith-sim
// builds for the same parameters and seed, the same host (a redraw every tenth
// cycle), and runs that the caller can stop between two cycles while it waits
// for them. Knows nothing of Python; orlith_module.cpp binds it.

#include "headless/headless_host.h"
#include "headless/headless_simulation.h"
#include "headless/run_parameters.h"
#include "sim/engine.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace orlith
{

// Where a run stands: its cycles so far and the collisions counted since the
// scene was built.
struct TRunProgress
{
    int64_t Cycles = 0;
    int64_t Collisions = 0;
};

class TModuleSimulation
{
  public:
    // How often a run asks its caller whether to go on.
    static constexpr std::chrono::milliseconds PollInterval{20};

    // `drawing` Skipped leaves the field picture out, as orlith-sim does for
    // a run that writes no picture and no state: the points and counts are
    // the same, but there is then no picture to give and no state to save.
    TModuleSimulation(const TRunParameters& parameters, uint64_t seed, TFieldDrawing drawing);
    // Continues a saved run exactly as orlith-sim --load-state does, with
    // its field picture (Drawn) or without (Skipped: the points and counts
    // go on as they would with it).
    explicit TModuleSimulation(TSavedRun&& saved, TFieldDrawing drawing = TFieldDrawing::Drawn);

    TModuleSimulation(const TModuleSimulation&) = delete;
    TModuleSimulation& operator=(const TModuleSimulation&) = delete;

    // Runs up to `cycles` cycles as one run of the engine, exactly as
    // orlith-sim runs them, driven from a thread of its own. Meanwhile the calling
    // thread calls `keepGoing` every PollInterval with the progress as of the
    // last tenth cycle; once it returns false the run stops before its next
    // cycle. Returns the cycles done. Rethrows what the run or `keepGoing`
    // threw, once the run has stopped.
    int64_t Run(int64_t cycles, const TEngineOptions& options,
                const std::function<bool(const TRunProgress&)>& keepGoing);

    // Brings the field picture up to date with the pools, as orlith-sim does
    // before it writes its picture. A redraw with nothing moved changes nothing.
    void Redraw() { Simulation.RedrawField(); }
    bool DrawsField() const { return Simulation.DrawsField(); }

    SimulationState& State() { return Simulation.State(); }
    const SimulationState& State() const { return Simulation.State(); }
    const TRaster& Field() const { return Simulation.Field(); }
    const PlainParameterFields& Texts() const { return Simulation.Texts(); }
    uint64_t Seed() const { return Simulation.Seed(); }
    // The cycles since the scene setup, in 64 bits, also past the wrap of
    // CycleCount and those before a saved state.
    int64_t Cycles() const { return Simulation.Cycles(); }

    // Writes the state as it stands, field picture included, in the state
    // file format of orlith-sim --save-state. On failure `error` says why and
    // the file at `path` is as it was.
    bool SaveState(const std::filesystem::path& path, std::string& error) const;
    // The bytes SaveState writes.
    std::string EncodeState() const;

  private:
    // Called by the engine every tenth cycle, between two cycles: publishes
    // the progress for the thread that waits for the run.
    void PublishProgress();

    THeadlessSimulation Simulation;
    THeadlessHost Host;
    // The cycle count when the run in progress began, and where it stands.
    int64_t CyclesBeforeRun = 0;
    std::atomic<int64_t> RunCyclesSoFar{0};
    std::atomic<int64_t> CollisionsSoFar{0};
};

} // namespace orlith
