// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// The per-user data folder: <documents>/Tandrel/Orlith/, which holds the
// settings file and is where the picture save dialog opens.

#include <filesystem>
#include <string>
#include <string_view>

namespace orlith
{

// The separator between the parts of DataFolder, and its last character.
inline constexpr char DataFolderSeparator =
    static_cast<char>(std::filesystem::path::preferred_separator);

// Sets `dataFolder` from the current user's documents folder, which the
// caller obtains from the desktop (the window asks the standard locations;
// tests pass a folder of their own). An empty `documentsFolder` means that the
// desktop has no documents location at all: `dataFolder` becomes empty,
// nothing is created, and the result is false.
//
// Otherwise `dataFolder` becomes the documents folder, a separator unless the
// path already ends in one, "Tandrel", a separator, "Orlith" and a final
// separator, and every folder of that path that is missing is created, the
// documents folder itself included (a fresh account may not have one yet).
// The result is then true whether or not the folders could be created; a
// folder that cannot be created shows later only as a settings file that is
// never found and never written.
bool EnsureDataFolder(std::string& dataFolder, const std::filesystem::path& documentsFolder);

// The data folder's path for `documentsFolder`, as EnsureDataFolder sets it,
// without creating anything; empty for an empty `documentsFolder`.
std::string DataFolderPath(const std::filesystem::path& documentsFolder);

// The name of the settings file in the data folder.
inline constexpr std::string_view SettingsFileName = "orlith.txt";

// DataFolder followed by the settings file name.
std::filesystem::path SettingsFilePath(const std::string& dataFolder);

} // namespace orlith
