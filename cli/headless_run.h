#pragma once

// One run of orlith-sim from its options to its exit status: parameters,
// outputs created, scene set up, cycles run, outputs written, report printed.

#include "cli/options.h"

namespace orlith
{

// Returns the exit status (see exit_status.h). Reports on stdout and stderr.
int RunHeadless(const TOptions& options);

} // namespace orlith
