#pragma once

// Ctrl-C (SIGINT) asks the run to stop at the next cycle boundary, so that
// the outputs can still be written for the cycles done. The handler only sets
// a flag. It is installed for one request: a second Ctrl-C ends the program at
// once, as it would without the handler.
//
// The handler is installed even when SIGINT was ignored on entry (as a shell
// does for a job it starts in the background): stopping is graceful here, and
// a script that sends SIGINT to a background run gets its outputs.

#include <atomic>

namespace orlith
{

// Installs the handler and returns the flag it sets.
const std::atomic<bool>& InstallInterruptHandler();

} // namespace orlith
