// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The temporary files that this process is writing at the moment, kept where
// a signal handler can reach them: a program that ends at once on a signal
// removes them first, so that nothing half-written is left beside the files
// they would have replaced.

namespace orlith
{

// Adds `path`, which must stay valid and unchanged until it is taken out
// again. Call before the file is created, so that no moment is left in which
// the file exists unrecorded. When all places are taken the file is not
// recorded; it is then only left behind if the program is ended at once.
void RecordTemporaryFile(const char* path);

// Takes `path` out again; call after the file was renamed or removed.
void ForgetTemporaryFile(const char* path);

// Removes every recorded file. Async-signal-safe: only unlink() and atomic
// loads, no allocation and no locks.
void RemoveTemporaryFiles();

} // namespace orlith
