// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "sim/usable_processors.h"

#include <algorithm>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace orlith
{

// Counts the thread's affinity mask on Linux, falling back to the standard library's figure.
int UsableProcessors()
{
#ifdef __linux__
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // Fails when the kernel's mask is larger than cpu_set_t.
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return std::max(CPU_COUNT(&allowed), 1);
#endif
    // hardware_concurrency returns 0 when the count is unknown.
    return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
}

} // namespace orlith
