// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ensemble/launched_tasks.h"

#include <gtest/gtest.h>
#include <map>
#include <ostream>

namespace orlith
{
namespace
{

// The variables a launcher set, and the tasks they tell of.
struct TTasksCase
{
    // Becomes the suffix of the test's name, so it must be unique in the suite and hold only
    // letters, digits and underscores.
    const char* Name;
    std::map<std::string, std::string> Variables;
    int64_t Count;
    const char* Evidence;
    // Does not depend on Count: the batch script has one task yet index 0, read from SLURM_PROCID,
    // while a rank such as "x" leaves this empty.
    std::optional<int64_t> Index;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TTasksCase.
void PrintTo(const TTasksCase& c, std::ostream* out)
{
    *out << c.Name;
}

class LaunchedTasks : public ::testing::TestWithParam<TTasksCase>
{
};

TEST_P(LaunchedTasks, AreFoundInTheLaunchersVariables)
{
    const TTasksCase& c = GetParam();
    const TLaunchedTasks tasks = FindLaunchedTasks(
        [&c](const char* name)
        {
            // Answers as getenv would, with null for an unset variable. A found pointer reaches
            // into the map of the case, which outlives the call.
            const auto found = c.Variables.find(name);
            return found == c.Variables.end() ? nullptr : found->second.c_str();
        });
    EXPECT_EQ(tasks.Count, c.Count);
    EXPECT_EQ(tasks.Evidence, c.Evidence);
    EXPECT_EQ(tasks.Index, c.Index);
}

// The mpirun case fixes which launcher wins: the inner size 4 and rank 3 are taken over the step's
// 1 and 0.
INSTANTIATE_TEST_SUITE_P(
    Ensemble, LaunchedTasks,
    ::testing::Values(
        TTasksCase{"NoLauncher", {}, 1, "", std::nullopt},
        TTasksCase{"SrunStep",
                   {{"SLURM_STEP_NUM_TASKS", "3"}, {"SLURM_PROCID", "2"}},
                   3,
                   "SLURM_STEP_NUM_TASKS=3",
                   2},
        // The job's tasks, not this program's: a batch script has them.
        TTasksCase{"BatchScript", {{"SLURM_NTASKS", "65"}, {"SLURM_PROCID", "0"}}, 1, "", 0},
        TTasksCase{"MpirunInsideAStepOfOneTask",
                   {{"SLURM_STEP_NUM_TASKS", "1"},
                    {"OMPI_COMM_WORLD_SIZE", "4"},
                    {"OMPI_COMM_WORLD_RANK", "3"},
                    {"SLURM_PROCID", "0"}},
                   4,
                   "OMPI_COMM_WORLD_SIZE=4",
                   3},
        TTasksCase{"PmiLauncher", {{"PMI_SIZE", "8"}, {"PMI_RANK", "5"}}, 8, "PMI_SIZE=8", 5},
        TTasksCase{"ValuesThatAreNoCounts",
                   {{"PMI_SIZE", "many"}, {"SLURM_STEP_NUM_TASKS", "-3"}, {"SLURM_PROCID", "x"}},
                   1,
                   "",
                   std::nullopt}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(TasksOutsideTheWorld, OnlySeveralTasksAloneInAWorldOfOneAreRefused)
{
    const TLaunchedTasks three{3, "SLURM_STEP_NUM_TASKS=3", 0};
    const std::optional<std::string> refusal = TasksOutsideTheWorld(three, 1);
    // Must stop the test when empty, as the next lines dereference it.
    ASSERT_TRUE(refusal);
    EXPECT_NE(refusal->find("one of 3 tasks (SLURM_STEP_NUM_TASKS=3)"), std::string::npos);
    EXPECT_NE(refusal->find("srun --mpi=pmix"), std::string::npos);
    // A world of three already holds all three tasks, so nothing is refused.
    EXPECT_FALSE(TasksOutsideTheWorld(three, 3));
    EXPECT_FALSE(TasksOutsideTheWorld(TLaunchedTasks{}, 1));
}

} // namespace
} // namespace orlith
