// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The names of the temporary files through which outputs are written. Each
// lies in its target's folder (so that the rename stays on one file system)
// and is named after the target and the id of the process that writes it:
//
//   TARGET.orlith-PID.tmp
//
// A target whose name is too long for that within the 255 bytes of a file
// name gives its place to a stem of the same length for every id:
//
//   PREFIX~HASH.orlith-PID.tmp
//
// the name's first bytes (cut on a character boundary) and 16 hexadecimal
// digits of a hash of the whole name. So every temporary name fits, and a
// name in a folder either is a temporary of one target name or is none: a
// later run can find the files that a process ended at once left behind.

#include <filesystem>
#include <optional>
#include <string_view>
#include <sys/types.h>

namespace orlith
{

// The temporary file through which process `pid` writes `target`.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& target, pid_t pid);
// The same for this process.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& target);

// The id of the process whose temporary file of the target named
// `targetName` is named `candidate` (both file names in one folder, without
// the folder); nothing when `candidate` is no such name.
std::optional<pid_t> TemporaryOwner(std::string_view targetName, std::string_view candidate);

} // namespace orlith
