// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Ctrl-C (SIGINT), SIGTERM (as sent by kill, timeout and batch schedulers) and
// SIGHUP ask the run to stop at the next cycle boundary, so that the outputs
// can still be written for the cycles done; the program then exits with 128 +
// the number of that first signal. The handler only records the signal. A
// second one of them ends the program at once: the temporary files of the
// outputs are removed, so every earlier file stays as it was, and the signal
// then takes its default course.
//
// The SIGINT handler is installed even when SIGINT was ignored on entry (as a
// shell does for a job it starts in the background): stopping is graceful
// here, and a script that sends SIGINT to a background run gets its outputs.
// SIGTERM and SIGHUP stay ignored when they were, so that a run started under
// nohup goes on after a hang-up.
//
// SIGPIPE is ignored: a write to a closed pipe fails like any other write and
// is reported with the system's text.

#include <atomic>

namespace orlith
{

// Installs the handlers and returns the flag that the first signal sets.
const std::atomic<bool>& InstallInterruptHandler();

// The first stop signal received, 0 while there was none.
int InterruptSignal();

// Ignores SIGPIPE, before anything is written.
void IgnoreBrokenPipes();

} // namespace orlith
