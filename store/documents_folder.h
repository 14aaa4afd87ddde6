// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The current user's documents folder, found without a desktop toolkit the
// way Qt's standard locations find it on Linux and other freedesktop systems,
// so that a program without a window reaches the same data folder as the
// desktop program.
//
// The folder is the XDG_DOCUMENTS_DIR entry of user-dirs.dirs in the user's
// configuration folder ($XDG_CONFIG_HOME, or ~/.config when that is empty),
// with a leading "$HOME" replaced by the home folder; without such an entry it
// is ~/Documents. Nothing is created.

#include <filesystem>
#include <string_view>

namespace orlith
{

// The documents folder for the given values of HOME and XDG_CONFIG_HOME (each
// empty when unset). Matches the desktop's rules in these details:
// - the home folder is HOME cleaned lexically (no trailing separator, no "."
//   or ".." parts), or "/" when HOME is empty;
// - in user-dirs.dirs only lines "XDG_DOCUMENTS_DIR=value" count, and the last
//   one wins; a value longer than two characters in double quotes loses the
//   quotes; a value starting "$HOME" has that part replaced by the home
//   folder; a trailing "/" is dropped unless the value is just "/";
// - an entry that is then not an absolute path (empty, or relative) is not
//   valid in that file and is passed over, as the XDG rules want.
// So the result is never empty.
std::filesystem::path DocumentsFolderFor(std::string_view home, std::string_view configHome);

// DocumentsFolderFor with this process's HOME and XDG_CONFIG_HOME.
std::filesystem::path DocumentsFolder();

} // namespace orlith
