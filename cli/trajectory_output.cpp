// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "cli/trajectory_output.h"

#include <cerrno>

namespace orlith
{

bool TTrajectoryOutput::Start(TOutputFile& file, const THeadlessSimulation& simulation,
                              int64_t every, std::string& error)
{
    const std::optional<std::filesystem::path> written = file.FileWrittenByName();
    if (!written)
    {
        error = file.Path().string() +
                ": an HDF5 file needs a file that can be written anywhere, not a pipe or device";
        return false;
    }
    const SimulationState& state = simulation.State();
    TTrajectoryRun run;
    run.ParticleKind = state.ParticleKind;
    run.Free = state.FreeCount;
    run.Flux = state.FluxCount;
    run.DiameterText = simulation.Texts().Text(TParameterField::Diameter);
    run.StepText = simulation.Texts().Text(TParameterField::Step);
    run.Diameter = state.Diameter;
    run.Step = state.Step;
    run.Seed = simulation.Seed();
    run.Every = every;
    run.Creator = "orlith-sim";
    run.CreatorVersion = ORLITH_VERSION;
    Writer = TTrajectoryWriter::Create(*written, run, state, error);
    if (!Writer)
    {
        error = file.Path().string() + ": " + error;
        return false;
    }
    File = &file;
    Every = every;
    CyclesBefore = simulation.Cycles();
    if (Writer->Add(state, CyclesBefore, error))
        return true;
    error = file.Path().string() + ": " + error;
    return false;
}

bool TTrajectoryOutput::AfterCycles(const THeadlessSimulation& simulation, int64_t cyclesDone)
{
    if (Writer == nullptr || cyclesDone % Every != 0)
        return true;
    std::string error;
    if (Writer->Add(simulation.State(), CyclesBefore + cyclesDone, error))
        return true;
    File->RecordFailure(errno);
    return false;
}

void TTrajectoryOutput::Finish()
{
    if (Writer == nullptr)
        return;
    std::string error;
    if (!Writer->Close(error))
        File->RecordFailure(errno);
}

} // namespace orlith
