// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ensemble/local_runner.h"

#include "ensemble/run_record.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace orlith
{

void RunLocally(TEnsembleCoordinator& coordinator, const TEnsembleGrid& grid, int jobs)
{
    // The coordinator is used by one worker at a time.
    std::mutex coordinating;
    const auto work = [&]
    {
        std::optional<uint64_t> index;
        {
            const std::lock_guard lock(coordinating);
            index = coordinator.Broken() ? std::nullopt : coordinator.NextRun();
        }
        while (index)
        {
            std::string line;
            std::string failure;
            try
            {
                line = RunEnsembleMember(grid.Run(*index));
            }
            catch (const std::exception& error)
            {
                failure = error.what();
            }
            const std::lock_guard lock(coordinating);
            if (failure.empty())
                coordinator.Succeeded(*index, line);
            else
                coordinator.Failed(*index, failure);
            index = coordinator.Broken() ? std::nullopt : coordinator.NextRun();
        }
    };
    const auto workers = static_cast<std::size_t>(
        std::clamp<uint64_t>(static_cast<uint64_t>(std::max(jobs, 1)), 1,
                             std::max<uint64_t>(coordinator.PendingCount(), 1)));
    std::vector<std::jthread> threads;
    for (std::size_t i = 1; i < workers; ++i)
        threads.emplace_back(work);
    work();
}

} // namespace orlith
