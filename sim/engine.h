// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The cycle engine: the Start command and the headless driver. Both run the
// fast cycle of sim/fast_cycle.h; they differ only in when they stop.
//
// A cycle moves every flux point and every granule one Step along its heading
// (granules too close to a wall re-enter at the opposite one), applies the
// collision rules of ParticleKind to the points, and every tenth cycle asks
// the host to redraw, show the count and pump events (see engine_host.h).
// Running is the only stop signal. Only a handler run by the host's pump can
// clear it, at the very end of a cycle, so the engine tests it after every
// cycle and a run always ends between two whole cycles (fast_cycle.h says
// why testing it inside a cycle, as the reference cycle does, would find
// nothing more).

#include "sim/engine_host.h"
#include "sim/state.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace orlith
{

// The most threads a run may be given (the programs refuse more).
inline constexpr int MaximumEngineThreads = 64;

// How the engine may use the machine. Results never depend on it.
struct TEngineOptions
{
    // Threads that move the points and draw the field: 0 lets the engine
    // choose (the processors this thread may use, at most four), 1 keeps
    // everything on the calling thread; more than MaximumEngineThreads are
    // taken as that many.
    int Threads = 0;
};

// The number of threads `options` asks for, with 0 resolved.
int EngineThreads(const TEngineOptions& options);

// The Start command (what the Start button runs). Does nothing while Running
// is set; with no points at all it beeps and returns. Otherwise sets StartTime
// from host.Now(), sets Running and runs cycles until it finds Running
// cleared, which only a handler run by host.PumpEvents() can do. Counters,
// positions and contacts continue from where the previous run left them.
void Start(SimulationState& state, EngineHost& host, const TEngineOptions& options = {});

// Headless driver: starts a run as Start does (same entry tests, StartTime,
// Running) and runs up to `cycles` whole cycles of the same kind, calling the
// host at the same points. Before each cycle it looks at `stopRequested`,
// which may be set from a signal handler (std::atomic<bool> is lock-free here),
// and stops there when it is set. It also stops when a handler clears Running.
// Returns the number of cycles completed, and leaves Running false.
int64_t RunCycles(SimulationState& state, EngineHost& host, int64_t cycles,
                  const std::atomic<bool>& stopRequested, const TEngineOptions& options = {});

struct TFastCycleWork;

// One headless run made of several calls of RunCycles, with pauses between
// them for outputs (rows of a time series, samples): the cycle's working data
// and helper threads are made once, and the velocities are computed from the
// headings at the first call only, as in one long call; a run in chunks of ten
// cycles would otherwise spend a third of its time on them. Between the calls
// nothing but RunCycles may change the points of the state (reading them is
// fine); after anything else (a new scene, a loaded state) take a new
// TEngineRun. Given another state than at its previous call, it starts afresh.
class TEngineRun
{
  public:
    explicit TEngineRun(const TEngineOptions& options = {});
    ~TEngineRun();
    TEngineRun(const TEngineRun&) = delete;
    TEngineRun& operator=(const TEngineRun&) = delete;

  private:
    friend int64_t RunCycles(SimulationState& state, EngineHost& host, int64_t cycles,
                             const std::atomic<bool>& stopRequested, TEngineRun& run);

    std::unique_ptr<TFastCycleWork> Work;
    const SimulationState* LastState = nullptr;
};

// RunCycles as above, as the next part of `run`.
int64_t RunCycles(SimulationState& state, EngineHost& host, int64_t cycles,
                  const std::atomic<bool>& stopRequested, TEngineRun& run);

} // namespace orlith
