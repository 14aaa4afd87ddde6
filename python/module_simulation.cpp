// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "python/module_simulation.h"

#include "saved/state_file.h"

#include <atomic>
#include <future>
#include <utility>

namespace orlith
{

TModuleSimulation::TModuleSimulation(const TRunParameters& parameters, uint64_t seed,
                                     TFieldDrawing drawing)
    : Simulation(parameters, seed, drawing), Host(Simulation, [this] { PublishProgress(); })
{
}

TModuleSimulation::TModuleSimulation(TSavedRun&& saved, TFieldDrawing drawing)
    : Simulation(std::move(saved), drawing), Host(Simulation, [this] { PublishProgress(); })
{
}

bool TModuleSimulation::SaveState(const std::filesystem::path& path, std::string& error) const
{
    return WriteRunStateFile(path, State(), Field(), Simulation.SceneTexts(), Seed(), Cycles(),
                             error);
}

std::string TModuleSimulation::EncodeState() const
{
    return EncodeRunState(State(), Field(), Simulation.SceneTexts(), Seed(), Cycles());
}

void TModuleSimulation::PublishProgress()
{
    RunCyclesSoFar.store(Simulation.Cycles() - CyclesBeforeRun);
    CollisionsSoFar.store(State().CollisionCount);
}

int64_t TModuleSimulation::Run(int64_t cycles, const TEngineOptions& options,
                               const std::function<bool(const TRunProgress&)>& keepGoing)
{
    CyclesBeforeRun = Cycles();
    RunCyclesSoFar.store(0);
    CollisionsSoFar.store(State().CollisionCount);
    // The engine tests the flag only before a cycle, so a stop never leaves a
    // cycle half done. The caller's thread stays free to look for Ctrl-C,
    // which Python delivers only on its main thread.
    std::atomic<bool> stop{false};
    std::future<int64_t> run = std::async(std::launch::async,
                                          [this, cycles, &stop, options]
                                          {
                                              const int64_t done =
                                                  RunCycles(State(), Host, cycles, stop, options);
                                              Simulation.CountCycles(done);
                                              return done;
                                          });
    try
    {
        while (run.wait_for(PollInterval) != std::future_status::ready)
            if (!stop.load() && !keepGoing({RunCyclesSoFar.load(), CollisionsSoFar.load()}))
                stop.store(true);
    }
    catch (...)
    {
        // The future would otherwise wait for every cycle asked for.
        stop.store(true);
        run.wait();
        throw;
    }
    return run.get();
}

} // namespace orlith
