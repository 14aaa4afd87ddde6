// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// orlith-sim as a library: one run from its command line or its options to
// its exit status (parameters, outputs created, scene set up, cycles run,
// outputs written, report printed). The program's main only hands over its
// arguments and standard streams; the tests run it in their own process.

#include "cli/console.h"
#include "cli/options.h"

namespace orlith
{

// Returns the exit status (see exit_status.h). Reports on `console`.
int RunHeadless(const TOptions& options, const TConsole& console);

// The whole program: reads argv, prints help or the version, or runs. A stop
// signal ends the run early, as interrupt.h describes; the handlers stay
// installed afterwards.
int RunOrlithSim(int argc, const char* const* argv, const TConsole& console);

} // namespace orlith
