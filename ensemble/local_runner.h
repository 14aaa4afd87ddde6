// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The runs of an ensemble on local worker threads, each with a simulation of
// its own, taking the next run as it becomes free.

#include "ensemble/coordinator.h"

namespace orlith
{

// Makes the coordinator's pending runs with `jobs` workers, each taking the
// next one as it becomes free, and reports each outcome to it.
void RunLocally(TEnsembleCoordinator& coordinator, const TEnsembleGrid& grid, int jobs);

} // namespace orlith
