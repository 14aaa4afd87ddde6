#include "store/data_folder.h"

#include <system_error>

namespace orlith
{

bool EnsureDataFolder(SimulationState& state, const std::filesystem::path& documentsFolder)
{
    state.DataFolder = documentsFolder.string();
    if (state.DataFolder.empty())
        return false;

    if (state.DataFolder.back() != DataFolderSeparator)
        state.DataFolder += DataFolderSeparator;
    state.DataFolder += "Tandrel";
    state.DataFolder += DataFolderSeparator;
    state.DataFolder += "Orlith";

    // Creating only the last two levels would fail, unseen, under a documents
    // folder that does not exist yet, and the settings would never be kept.
    // A failure here is not reported: the caller can run without the folder.
    std::error_code ignored;
    std::filesystem::create_directories(state.DataFolder, ignored);

    state.DataFolder += DataFolderSeparator;
    return true;
}

std::filesystem::path SettingsFilePath(const std::string& dataFolder)
{
    return std::filesystem::path(dataFolder + std::string(SettingsFileName));
}

} // namespace orlith
