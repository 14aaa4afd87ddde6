// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Exit statuses of orlith-sim. Scripts depend on them.

namespace orlith
{

enum TExitStatus : int
{
    ExitOk = 0,
    ExitOutputFailure = 1, // an output could not be created or written
    ExitBadInput = 2,      // a bad option or value, or no settings file; nothing was run
    // Stopped by a signal: 128 + its number (130 SIGINT, 143 SIGTERM, 129
    // SIGHUP); the outputs hold the cycles done.
    ExitSignalBase = 128,
};

} // namespace orlith
