// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Temporary files that a process ended at once (SIGKILL, a crash, a power
// cut) left beside an output, up to the size of the whole output each. The
// process that writes a temporary file holds it locked until it is renamed or
// removed; a later one that opens the same output removes those it finds of
// processes that no longer run, and only those.

#include <filesystem>
#include <vector>

namespace orlith
{

// Marks the temporary file open at `fd` as in use for as long as it stays
// open. A file system without locks leaves it unmarked, and its leftovers are
// then never removed.
void HoldTemporaryFile(int fd);

// Removes the temporary files of `target` (TemporaryPathFor, named for
// another process) whose process no longer runs and that nobody holds, and
// returns their paths. `target` is the file finally written, not a link.
std::vector<std::filesystem::path> RemoveLeftoverTemporaries(const std::filesystem::path& target);

} // namespace orlith
