#pragma once

// Exit statuses of orlith-sim. Scripts depend on them.

namespace orlith
{

enum TExitStatus : int
{
    ExitOk = 0,
    ExitOutputFailure = 1, // an output file could not be created or written
    ExitBadInput = 2,      // a bad option or value, or no settings file; nothing was run
    ExitInterrupted = 130, // stopped by SIGINT; the outputs hold the cycles done
};

} // namespace orlith
