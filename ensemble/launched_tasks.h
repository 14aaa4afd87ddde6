// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// How many tasks a launcher started as one job, as the variables it gives
// every task say. An ensemble must be one MPI world across them: a task that
// MPI leaves alone would make the whole ensemble by itself, as every other
// task would. That happens under srun when Slurm's MPI plugin is not one that
// the MPI library speaks (Debian's Open MPI speaks PMIx: srun --mpi=pmix).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace orlith
{

struct TLaunchedTasks
{
    // The largest number of tasks that a variable gives; 1 when none does.
    int64_t Count = 1;
    // That variable and its value, "SLURM_STEP_NUM_TASKS=3", for messages.
    std::string Evidence;
    // This task's number among them, when a variable gives it.
    std::optional<int64_t> Index;
};

// The value of an environment variable, or nullptr when it is not set.
using TEnvironmentReader = std::function<const char*(const char*)>;

// Reads srun's SLURM_STEP_NUM_TASKS and SLURM_PROCID (set for every task of a
// job step, whatever the MPI plugin), Open MPI's OMPI_COMM_WORLD_SIZE and
// OMPI_COMM_WORLD_RANK, and PMI_SIZE and PMI_RANK of the PMI launchers
// (MPICH's, srun --mpi=pmi2). Not SLURM_NTASKS: a batch script's own shell
// has it too, for the job's tasks, while it runs a program once. A value that
// is no whole number is passed over.
TLaunchedTasks FindLaunchedTasks(const TEnvironmentReader& variable);

// The reason to refuse when `tasks` are several but the MPI world holds
// `worldSize` 1 process: each task would run the whole ensemble. Nothing when
// the tasks are one world, or one task.
std::optional<std::string> TasksOutsideTheWorld(const TLaunchedTasks& tasks, int worldSize);

// True when this process is one of several tasks and the MPI world holds
// `worldSize` 1: the first task has then said why on standard error (once for
// the job's log), and the program ends with status 2 before doing anything.
bool RefuseTaskOutsideTheWorld(int worldSize);

} // namespace orlith
