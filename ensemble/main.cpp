// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// orlith-ensemble: a grid of Orlith configurations times seeds, on local
// workers or spread over MPI ranks.

#include "ensemble/coordinator.h"
#include "ensemble/launched_tasks.h"
#include "ensemble/local_runner.h"
#include "ensemble/mpi_runner.h"

int main(int argc, char** argv)
{
    if (orlith::StartedByMpiLauncher())
        return orlith::RunUnderMpi(argc, argv);

    const orlith::TEnsembleCommandLine commandLine =
        orlith::ReadEnsembleCommandLine(argc, argv, true);
    if (!commandLine.Run)
        return commandLine.ExitStatus;
    // Without MPI this process is a world of one.
    if (orlith::RefuseTaskOutsideTheWorld(1))
        return 2;
    const orlith::TEnsembleOptions& options = *commandLine.Run;
    const orlith::TEnsembleGrid grid = orlith::MakeEnsembleGrid(options);
    for (const std::string& note : grid.Notes)
        orlith::ReportEnsembleError(note);
    orlith::TEnsembleCoordinator coordinator(options, grid);
    if (const std::optional<int> failure = coordinator.Prepare())
        return *failure;
    orlith::RunLocally(coordinator, grid, options.Jobs);
    return coordinator.Finish();
}
