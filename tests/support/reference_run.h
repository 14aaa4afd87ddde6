// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Runs of the reference cycle, the straightforward engine the fast one is held
// to.

#include "sim/engine_host.h"
#include "sim/state.h"

#include <cstdint>

namespace orlith
{

// As RunCycles without a stop request, but each cycle is the reference cycle
// with its test points asking state.Running.
int64_t RunReferenceCycles(SimulationState& state, EngineHost& host, int64_t cycles);

} // namespace orlith
