#pragma once

// Replacing a file's contents so that a crash, a full disk or any other
// failure part way through leaves either the old contents or the new ones,
// never a truncated file.

#include <filesystem>
#include <string_view>

namespace orlith
{

// The temporary file through which ReplaceFileContents writes `target`: in the
// same folder (so the final rename stays on one file system), with a name
// unique to this process.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& target);

// Makes `target` hold exactly `bytes`: writes them to TemporaryPathFor(target),
// flushes that file to the disk and renames it over `target`. When `target` is
// a symbolic link, the file it leads to is replaced and the link stays; an
// existing file's permission bits are kept. Returns true once the new contents
// are in place. On any failure returns false, removes the temporary file and
// leaves `target` as it was. Not for concurrent calls on one target from
// several threads of one process.
bool ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes);

} // namespace orlith
