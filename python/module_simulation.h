#pragma once

// One simulation as the Python module drives it: the scene that orlith-sim
// builds for the same parameters and seed, the same host (a redraw every tenth
// cycle), and runs that the caller can stop between two cycles while it waits
// for them. Knows nothing of Python; orlith_module.cpp binds it.

#include "cli/headless_host.h"
#include "cli/headless_simulation.h"
#include "cli/run_parameters.h"
#include "sim/engine.h"

#include <chrono>
#include <cstdint>
#include <functional>

namespace orlith
{

class TModuleSimulation
{
  public:
    // How often a run asks its caller whether to go on.
    static constexpr std::chrono::milliseconds PollInterval{20};

    TModuleSimulation(const TRunParameters& parameters, uint64_t seed);

    TModuleSimulation(const TModuleSimulation&) = delete;
    TModuleSimulation& operator=(const TModuleSimulation&) = delete;

    // Runs up to `cycles` cycles as one run of the engine, exactly as
    // orlith-sim runs them, driven from a thread of its own. Meanwhile the calling
    // thread calls `keepGoing` every PollInterval; once it returns false the
    // run stops before its next cycle. Returns the cycles done. Rethrows what
    // the run threw.
    int64_t Run(int64_t cycles, const TEngineOptions& options,
                const std::function<bool()>& keepGoing);

    // Brings the field picture up to date with the pools, as orlith-sim does
    // before it writes its picture. A redraw with nothing moved changes nothing.
    void Redraw() { Simulation.Renderer().RedrawField(); }

    SimulationState& State() { return Simulation.State(); }
    const SimulationState& State() const { return Simulation.State(); }
    const TRaster& Field() const { return Simulation.Field(); }
    const PlainParameterFields& Texts() const { return Simulation.Texts(); }
    uint64_t Seed() const { return SeedValue; }

  private:
    THeadlessSimulation Simulation;
    THeadlessHost Host;
    uint64_t SeedValue;
};

} // namespace orlith
