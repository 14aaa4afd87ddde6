// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "store/documents_folder.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace orlith
{
namespace
{

constexpr std::string_view KeyPrefix = "XDG_";
constexpr std::string_view KeySuffix = "_DIR=";
constexpr std::string_view DocumentsKey = "DOCUMENTS";
constexpr std::string_view HomeVariable = "$HOME";

std::string HomeFolder(std::string_view home)
{
    if (home.empty())
        return "/";
    std::string cleaned = std::filesystem::path(home).lexically_normal().string();
    if (cleaned.size() > 1 && cleaned.back() == '/')
        cleaned.pop_back();
    return cleaned;
}

// The value of a "XDG_DOCUMENTS_DIR=value" line, or nothing for any other
// line. The key ends at the last "_DIR=" of the line, as a greedy
// "^XDG_(.*)_DIR=(.*)$" match would have it.
std::optional<std::string_view> DocumentsEntry(std::string_view line)
{
    if (!line.starts_with(KeyPrefix))
        return std::nullopt;
    const std::size_t suffix = line.rfind(KeySuffix);
    if (suffix == std::string_view::npos || suffix < KeyPrefix.size())
        return std::nullopt;
    if (line.substr(KeyPrefix.size(), suffix - KeyPrefix.size()) != DocumentsKey)
        return std::nullopt;
    return line.substr(suffix + KeySuffix.size());
}

std::string ExpandEntry(std::string_view value, const std::string& home)
{
    if (value.size() > 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    std::string folder;
    if (value.starts_with(HomeVariable))
        folder = home + std::string(value.substr(HomeVariable.size()));
    else
        folder = std::string(value);
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

} // namespace

std::filesystem::path DocumentsFolderFor(std::string_view home, std::string_view configHome)
{
    const std::string homeFolder = HomeFolder(home);
    const std::string configFolder =
        configHome.empty() ? homeFolder + "/.config" : std::string(configHome);

    std::optional<std::string> entry;
    std::ifstream userDirs(configFolder + "/user-dirs.dirs", std::ios::binary);
    for (std::string line; std::getline(userDirs, line);)
    {
        if (line.ends_with('\r'))
            line.pop_back();
        if (const auto value = DocumentsEntry(line))
        {
            // The format allows only "$HOME/..." and "/...": an empty or a
            // relative value would put the data folder under whatever folder
            // the program was started in.
            std::string folder = ExpandEntry(*value, homeFolder);
            if (folder.starts_with('/'))
                entry = std::move(folder);
        }
    }
    if (entry)
        return *entry;
    return homeFolder + "/Documents";
}

std::filesystem::path DocumentsFolder()
{
    return DocumentsFolderFor(Environment("HOME"), Environment("XDG_CONFIG_HOME"));
}

} // namespace orlith
