// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ensemble/launched_tasks.h"

#include "ensemble/coordinator.h"
#include "headless/number_text.h"

#include <cstdlib>

namespace orlith
{

TLaunchedTasks FindLaunchedTasks(const TEnvironmentReader& variable)
{
    // Each launcher's count of tasks with its name for this task's number;
    // the number of the launcher closest to the program first (mpirun may
    // run inside a Slurm step).
    constexpr std::pair<const char*, const char*> Launchers[] = {
        {"OMPI_COMM_WORLD_SIZE", "OMPI_COMM_WORLD_RANK"},
        {"PMI_SIZE", "PMI_RANK"},
        {"SLURM_STEP_NUM_TASKS", "SLURM_PROCID"}};
    TLaunchedTasks tasks;
    for (const auto& [countName, indexName] : Launchers)
    {
        const char* countText = variable(countName);
        const std::optional<int64_t> count =
            countText != nullptr ? ParseNonNegativeDecimal(countText) : std::nullopt;
        if (count && *count > tasks.Count)
        {
            tasks.Count = *count;
            tasks.Evidence = std::string(countName) + "=" + countText;
        }
        const char* indexText = variable(indexName);
        if (!tasks.Index && indexText != nullptr)
            tasks.Index = ParseNonNegativeDecimal(indexText);
    }
    return tasks;
}

std::optional<std::string> TasksOutsideTheWorld(const TLaunchedTasks& tasks, int worldSize)
{
    if (tasks.Count <= 1 || worldSize != 1)
        return std::nullopt;
    return "started as one of " + std::to_string(tasks.Count) + " tasks (" + tasks.Evidence +
           ") but alone in its MPI world, so every task would make the whole ensemble; under "
           "Slurm start it with srun --mpi=pmix (Open MPI speaks PMIx, not PMI-2), or with "
           "mpirun";
}

bool RefuseTaskOutsideTheWorld(int worldSize)
{
    const TLaunchedTasks tasks = FindLaunchedTasks(std::getenv);
    const std::optional<std::string> reason = TasksOutsideTheWorld(tasks, worldSize);
    if (reason && tasks.Index.value_or(0) == 0)
        ReportEnsembleError(*reason);
    return reason.has_value();
}

} // namespace orlith
