// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "store/data_folder.h"

#include <system_error>

namespace orlith
{

std::string DataFolderPath(const std::filesystem::path& documentsFolder)
{
    std::string folder = documentsFolder.string();
    if (folder.empty())
        return folder;
    if (folder.back() != DataFolderSeparator)
        folder += DataFolderSeparator;
    folder += "Tandrel";
    folder += DataFolderSeparator;
    folder += "Orlith";
    folder += DataFolderSeparator;
    return folder;
}

bool EnsureDataFolder(std::string& dataFolder, const std::filesystem::path& documentsFolder)
{
    dataFolder = DataFolderPath(documentsFolder);
    if (dataFolder.empty())
        return false;

    // Creating only the last two levels would fail, unseen, under a documents
    // folder that does not exist yet, and the settings would never be kept.
    // A failure here is not reported: the caller can run without the folder.
    std::error_code ignored;
    std::filesystem::create_directories(dataFolder, ignored);
    return true;
}

std::filesystem::path SettingsFilePath(const std::string& dataFolder)
{
    return std::filesystem::path(dataFolder + std::string(SettingsFileName));
}

} // namespace orlith
