// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ensemble/local_runner.h"

#include "ensemble/run_record.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace orlith
{

void RunLocally(TEnsembleCoordinator& coordinator, const TEnsembleGrid& grid, int jobs)
{
    const std::vector<std::size_t>& pending = coordinator.Pending();
    std::atomic<std::size_t> next{0};
    std::atomic<bool> broken{false};
    std::mutex reporting;
    const auto work = [&]
    {
        for (;;)
        {
            const std::size_t slot = next++;
            if (slot >= pending.size() || broken.load())
                return;
            const std::size_t index = pending[slot];
            std::string line;
            std::string failure;
            try
            {
                line = RunEnsembleMember(grid.Runs[index]);
            }
            catch (const std::exception& error)
            {
                failure = error.what();
            }
            const std::lock_guard lock(reporting);
            if (failure.empty())
                coordinator.Succeeded(index, line);
            else
                coordinator.Failed(index, failure);
            broken = coordinator.Broken();
        }
    };
    const auto workers = static_cast<std::size_t>(std::clamp<int64_t>(
        jobs, 1, static_cast<int64_t>(std::max<std::size_t>(pending.size(), 1))));
    std::vector<std::jthread> threads;
    for (std::size_t i = 1; i < workers; ++i)
        threads.emplace_back(work);
    work();
}

} // namespace orlith
