// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Writing a whole file at once through TOutputFile: so that a crash, a full
// disk or any other failure part way through leaves either the old contents
// or the new ones, never a truncated file.

#include "store/output_file.h"

#include <filesystem>
#include <string_view>

namespace orlith
{

// Makes `target` hold exactly `bytes`: writes them to TemporaryPathFor(target),
// flushes that file to the disk and renames it over `target`. When `target` is
// a symbolic link, the file it leads to is written and the link stays; an
// existing file keeps its permission bits, and one the user may not write is
// left alone. Only a regular file, or none, is written. Returns true once the
// new contents are in place. On any failure returns false with the reason in
// errno, removes the temporary file and leaves `target` as it was.
bool ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes);

// Makes `target` hold exactly `bytes` by emptying and rewriting it in place,
// for a folder that takes no new file, where ReplaceFileContents fails with
// EACCES. A failure part way leaves the file cut short. The other rules are
// those of ReplaceFileContents.
bool WriteFileInPlace(const std::filesystem::path& target, std::string_view bytes);

} // namespace orlith
