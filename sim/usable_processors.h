// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

namespace orlith
{

// The processors the calling thread may run on, at least 1: fewer than the
// machine has where the process was confined to some (taskset, a container's
// cpuset, a batch system's allocation). Threads beyond these only take turns
// on them, and a team whose members wait for one another then runs at a
// fraction of its speed.
int UsableProcessors();

} // namespace orlith
