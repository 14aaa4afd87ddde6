// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "store/documents_folder.h"
#include "tests/support/temp_folder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace orlith
{
namespace
{

namespace fs = std::filesystem;
using test::TTempFolder;
using test::WriteBytes;

// One lookup: HOME and XDG_CONFIG_HOME (relative to the test's folder, or
// empty for unset), what user-dirs.dirs holds in the configuration folder (no
// file when absent), and the expected documents folder, in which "<home>"
// stands for the cleaned home folder and "<root>" for the test's folder.
struct TLookupCase
{
    const char* Name;
    std::string_view Home;
    std::string_view ConfigHome;
    std::optional<std::string_view> UserDirs;
    std::string_view Expected;
};

// GoogleTest finds this overload through the parameter's namespace and prints the case name in
// failure messages instead of the bytes of the struct.
void PrintTo(const TLookupCase& c, std::ostream* out)
{
    *out << c.Name;
}

// Replaces each occurrence of name. The name must not be empty, because an empty string is found
// at any position, the end included, and the loop would not finish.
std::string Substitute(std::string text, std::string_view name, const std::string& value)
{
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at))
    {
        text.replace(at, name.size(), value);
        // The search goes on behind the inserted text, so a value that itself contains the name is
        // not expanded again.
        at += value.size();
    }
    return text;
}

class StoreDocumentsFolder : public ::testing::TestWithParam<TLookupCase>
{
  protected:
    TTempFolder Temp;
};

TEST_P(StoreDocumentsFolder, FollowsTheUserDirsEntryOrFallsBackToDocumentsInHome)
{
    const TLookupCase& c = GetParam();
    const std::string root = Temp.Get().string();
    // An empty Home stays empty instead of becoming the root with a slash, so the lookup sees it
    // as unset. The text is passed on uncleaned: "home/./x/../" arrives with its dots and trailing
    // slash.
    const std::string home = c.Home.empty() ? std::string() : root + "/" + std::string(c.Home);
    const std::string configHome =
        c.ConfigHome.empty() ? std::string() : root + "/" + std::string(c.ConfigHome);
    // Without a ConfigHome the file goes to "home/.config", spelled out instead of built from
    // c.Home. The folder x in "home/./x/../" is not created, so that case finds its file only if
    // the home path is cleaned as text before it is opened.
    const fs::path configFolder =
        c.ConfigHome.empty() ? fs::path(root) / "home/.config" : fs::path(configHome);
    // The folder is made even when no file follows, so NoUserDirsFile covers an existing folder
    // without the file.
    fs::create_directories(configFolder);
    if (c.UserDirs)
        WriteBytes(configFolder / "user-dirs.dirs",
                   Substitute(std::string(*c.UserDirs), "<root>", root));

    // "<home>" is put in as the cleaned path, whatever spelling the case gave for Home.
    // "/Documents" holds neither name and stays as it is.
    const std::string expected =
        Substitute(Substitute(std::string(c.Expected), "<home>", root + "/home"), "<root>", root);
    // Path equality goes element by element and counts a trailing slash as an extra empty element,
    // so "docs/" would not equal "docs".
    EXPECT_EQ(DocumentsFolderFor(home, configHome), fs::path(expected));
}

// The documents entry stands between two others, so it has to be picked by its key and not by its
// position.
constexpr std::string_view TypicalUserDirs = "# This file is written by xdg-user-dirs-update\n"
                                             "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                             "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"
                                             "XDG_MUSIC_DIR=\"$HOME/Music\"\n";

// OtherEntriesOnly lists four near misses: another key, a commented line, a leading blank and a
// longer key. In KeyEndsAtTheLastDirMarker the last "_DIR=" lies inside the value, so the key
// reads as XDG_DOCUMENTS_DIR="$HOME/A, matches nothing, and the fallback applies. An unusable
// value does not clear an earlier good one: "docs" is relative, so "$HOME/Kept" stays.
INSTANTIATE_TEST_SUITE_P(
    Store, StoreDocumentsFolder,
    ::testing::Values(
        TLookupCase{"NoUserDirsFile", "home", "", std::nullopt, "<home>/Documents"},
        TLookupCase{"EntryBelowHome", "home", "", TypicalUserDirs, "<home>/Papers"},
        TLookupCase{"HomeWithTrailingSeparatorAndDots", "home/./x/../", "", TypicalUserDirs,
                    "<home>/Papers"},
        TLookupCase{"AbsoluteEntryLosesTrailingSlash", "home", "",
                    "XDG_DOCUMENTS_DIR=\"<root>/shared/docs/\"\n", "<root>/shared/docs"},
        TLookupCase{"UnquotedEntry", "home", "", "XDG_DOCUMENTS_DIR=$HOME/Files\n", "<home>/Files"},
        TLookupCase{"CrLfLineEnds", "home", "", "XDG_DOCUMENTS_DIR=\"$HOME/Texts\"\r\n",
                    "<home>/Texts"},
        TLookupCase{"LastEntryWins", "home", "",
                    "XDG_DOCUMENTS_DIR=\"$HOME/First\"\nXDG_DOCUMENTS_DIR=\"$HOME/Second\"\n",
                    "<home>/Second"},
        TLookupCase{"OtherEntriesOnly", "home", "",
                    "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n# XDG_DOCUMENTS_DIR=\"$HOME/No\"\n"
                    " XDG_DOCUMENTS_DIR=\"$HOME/No\"\nXDG_DOCUMENTS_DIRX=\"$HOME/No\"\n",
                    "<home>/Documents"},
        TLookupCase{"KeyEndsAtTheLastDirMarker", "home", "",
                    "XDG_DOCUMENTS_DIR=\"$HOME/A_DIR=B\"\n", "<home>/Documents"},
        TLookupCase{"ConfigHomeFromEnvironment", "home", "config",
                    "XDG_DOCUMENTS_DIR=\"$HOME/Elsewhere\"\n", "<home>/Elsewhere"},
        TLookupCase{"EmptyEntryFallsBackToDocumentsInHome", "home", "", "XDG_DOCUMENTS_DIR=\n",
                    "<home>/Documents"},
        TLookupCase{"QuotedEmptyEntryFallsBack", "home", "", "XDG_DOCUMENTS_DIR=\"\"\n",
                    "<home>/Documents"},
        TLookupCase{"RelativeEntryFallsBack", "home", "", "XDG_DOCUMENTS_DIR=\"Docs\"\n",
                    "<home>/Documents"},
        TLookupCase{"InvalidLastEntryLeavesTheValidOne", "home", "",
                    "XDG_DOCUMENTS_DIR=\"$HOME/Kept\"\nXDG_DOCUMENTS_DIR=docs\n", "<home>/Kept"},
        TLookupCase{"NoHome", "", "config", std::nullopt, "/Documents"}));

// The file in ~/.config is not read when XDG_CONFIG_HOME names another folder.
TEST(StoreDocumentsFolderConfigHome, ReplacesTheDefaultConfigurationFolder)
{
    TTempFolder temp;
    const fs::path home = temp.Get() / "home";
    fs::create_directories(home / ".config");
    // This folder stays empty, so the first lookup below has no entry to find.
    fs::create_directories(temp.Get() / "config");
    WriteBytes(home / ".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Default\"\n");

    EXPECT_EQ(DocumentsFolderFor(home.string(), (temp.Get() / "config").string()),
              home / "Documents");
    // The same home without a configuration folder gives "Default", which proves that the file was
    // readable and that the first lookup passed it over.
    EXPECT_EQ(DocumentsFolderFor(home.string(), ""), home / "Default");
}

// DocumentsFolder reads HOME and XDG_CONFIG_HOME from the environment.
TEST(StoreDocumentsFolderEnvironment, ReadsHomeAndConfigHome)
{
    TTempFolder temp;
    const fs::path home = temp.Get() / "someone";
    fs::create_directories(temp.Get() / "cfg");
    WriteBytes(temp.Get() / "cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Work\"\n");

    const char* oldHome = std::getenv("HOME");
    // The value is copied before setenv runs, because the pointer from getenv may not outlive a
    // change of the environment.
    const std::optional<std::string> savedHome =
        oldHome != nullptr ? std::optional<std::string>(oldHome) : std::nullopt;
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::optional<std::string> savedConfig =
        oldConfig != nullptr ? std::optional<std::string>(oldConfig) : std::nullopt;

    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (temp.Get() / "cfg").c_str(), 1);
    // Both results are kept and compared only after the environment is restored, so a failed check
    // cannot leave the changed variables to later tests.
    const fs::path withConfig = DocumentsFolder();
    ::unsetenv("XDG_CONFIG_HOME");
    // With the variable gone the lookup turns to ".config" below the home, which does not exist
    // here.
    const fs::path withoutConfig = DocumentsFolder();

    if (savedHome)
        ::setenv("HOME", savedHome->c_str(), 1);
    else
        ::unsetenv("HOME");
    // No else branch is needed: the variable was already removed above.
    if (savedConfig)
        ::setenv("XDG_CONFIG_HOME", savedConfig->c_str(), 1);

    EXPECT_EQ(withConfig, home / "Work");
    EXPECT_EQ(withoutConfig, home / "Documents");
}

} // namespace
} // namespace orlith
