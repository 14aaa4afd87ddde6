// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ensemble/mpi_runner.h"

#include "ensemble/coordinator.h"
#include "ensemble/launched_tasks.h"
#include "ensemble/local_runner.h"
#include "ensemble/run_record.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <mpi.h>
#include <optional>
#include <string>

namespace orlith
{
namespace
{

constexpr int Coordinator = 0;
// A worker's request for work, with the outcome of its previous run.
constexpr int RequestTag = 1;
// The coordinator's answer: the index of a run, or NoRun.
constexpr int WorkTag = 2;
constexpr int64_t NoRun = -1;

// A request: the run's index (NoRun on the first request), whether it
// succeeded, and its JSON line or the reason it failed.
std::string EncodeOutcome(int64_t index, bool succeeded, const std::string& text)
{
    return std::to_string(index) + (succeeded ? " 1\n" : " 0\n") + text;
}

struct TOutcome
{
    int64_t Index = NoRun;
    bool Succeeded = false;
    std::string Text;
};

TOutcome DecodeOutcome(const std::string& message)
{
    TOutcome outcome;
    const std::size_t space = message.find(' ');
    const std::size_t end = message.find('\n');
    outcome.Index = std::strtoll(message.substr(0, space).c_str(), nullptr, 10);
    outcome.Succeeded = message.substr(space + 1, end - space - 1) == "1";
    outcome.Text = message.substr(end + 1);
    return outcome;
}

void SendRun(int worker, int64_t index)
{
    MPI_Send(&index, 1, MPI_INT64_T, worker, WorkTag, MPI_COMM_WORLD);
}

// Rank 0: answers every request with the next run until none is left, then
// with NoRun, once to each worker.
void Coordinate(TEnsembleCoordinator& coordinator, int workers)
{
    int active = workers;
    while (active > 0)
    {
        MPI_Status status;
        MPI_Probe(MPI_ANY_SOURCE, RequestTag, MPI_COMM_WORLD, &status);
        int size = 0;
        MPI_Get_count(&status, MPI_CHAR, &size);
        std::string message(static_cast<std::size_t>(size), '\0');
        MPI_Recv(message.data(), size, MPI_CHAR, status.MPI_SOURCE, RequestTag, MPI_COMM_WORLD,
                 MPI_STATUS_IGNORE);
        const TOutcome outcome = DecodeOutcome(message);
        if (outcome.Index != NoRun)
        {
            const auto index = static_cast<uint64_t>(outcome.Index);
            if (outcome.Succeeded)
                coordinator.Succeeded(index, outcome.Text);
            else
                coordinator.Failed(index, outcome.Text);
        }
        const std::optional<uint64_t> next =
            coordinator.Broken() ? std::nullopt : coordinator.NextRun();
        if (next)
            SendRun(status.MPI_SOURCE, static_cast<int64_t>(*next));
        else
        {
            SendRun(status.MPI_SOURCE, NoRun);
            --active;
        }
    }
}

// Every other rank: asks for runs and makes them until told there is none.
void Work(const TEnsembleGrid& grid)
{
    std::string request = EncodeOutcome(NoRun, true, "");
    for (;;)
    {
        MPI_Send(request.data(), static_cast<int>(request.size()), MPI_CHAR, Coordinator,
                 RequestTag, MPI_COMM_WORLD);
        int64_t index = NoRun;
        MPI_Recv(&index, 1, MPI_INT64_T, Coordinator, WorkTag, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
        if (index == NoRun)
            return;
        try
        {
            request = EncodeOutcome(index, true,
                                    RunEnsembleMember(grid.Run(static_cast<uint64_t>(index))));
        }
        catch (const std::exception& error)
        {
            request = EncodeOutcome(index, false, error.what());
        }
    }
}

int RunRanks(int argc, char** argv)
{
    int rank = 0;
    int size = 1;
    MPI_Comm_rank(MPI_COMM_WORLD, &rank);
    MPI_Comm_size(MPI_COMM_WORLD, &size);

    // Every rank reads the command line and builds the same grid, so that
    // only the index of a run has to travel; rank 0 alone prints.
    const TEnsembleCommandLine commandLine =
        ReadEnsembleCommandLine(argc, argv, rank == Coordinator);
    if (!commandLine.Run)
        return commandLine.ExitStatus;
    // Every task finds the same, so all of them end here alike.
    if (RefuseTaskOutsideTheWorld(size))
        return 2;
    const TEnsembleOptions& options = *commandLine.Run;
    const TEnsembleGrid grid = MakeEnsembleGrid(options);
    if (rank == Coordinator)
        for (const std::string& note : grid.Notes)
            ReportEnsembleError(note);

    TEnsembleCoordinator coordinator(options, grid);
    int failure = 0;
    if (rank == Coordinator)
        failure = coordinator.Prepare().value_or(0);
    MPI_Bcast(&failure, 1, MPI_INT, Coordinator, MPI_COMM_WORLD);
    if (failure != 0)
        return rank == Coordinator ? failure : 0;

    if (rank != Coordinator)
    {
        Work(grid);
        return 0;
    }
    if (size == 1)
        RunLocally(coordinator, grid, options.Jobs);
    else
        Coordinate(coordinator, size - 1);
    return coordinator.Finish();
}

} // namespace

bool StartedByMpiLauncher()
{
    for (const char* name : {"OMPI_COMM_WORLD_SIZE", "PMIX_RANK", "PMI_RANK", "PMI_SIZE"})
        if (std::getenv(name) != nullptr)
            return true;
    return false;
}

int RunUnderMpi(int argc, char** argv)
{
    MPI_Init(&argc, &argv);
    const int status = RunRanks(argc, argv);
    // The status of rank 0 is the ensemble's: the others end with 0, so that
    // mpirun reports what rank 0 found.
    MPI_Finalize();
    return status;
}

} // namespace orlith
