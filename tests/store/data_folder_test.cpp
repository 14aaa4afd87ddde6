// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "store/data_folder.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace orlith
{
namespace
{

namespace fs = std::filesystem;
using test::TTempFolder;

// Checks that EnsureDataFolder builds the data folder below a documents folder, creates the levels
// that are missing and hands the path back as text ending in a slash. The fixture gives each test
// its own temporary folder and a Folder string for the call to fill, and the tests compare that
// string and the disk with what is expected.
class StoreDataFolder : public ::testing::Test
{
  protected:
    std::string Folder;
    TTempFolder Temp;
};

struct TDocumentsCase
{
    const char* Name;
    std::string_view Below; // the documents folder, relative to the test's folder
    bool ExistsBefore;      // whether the documents folder is there already
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const TDocumentsCase& c, std::ostream* out)
{
    *out << c.Name;
}

class StoreDataFolderPath : public StoreDataFolder,
                            public ::testing::WithParamInterface<TDocumentsCase>
{
};

TEST_P(StoreDataFolderPath, AppendsMakerAndProductAndCreatesEveryMissingLevel)
{
    const TDocumentsCase& c = GetParam();
    const std::string root = Temp.Get().string();
    if (c.ExistsBefore)
        fs::create_directories(Temp.Get() / "Documents");

    // Joined as text so that a trailing slash in Below reaches the call; both spellings must give
    // the same Folder, without a double slash.
    EXPECT_TRUE(EnsureDataFolder(Folder, root + "/" + std::string(c.Below)));

    EXPECT_EQ(Folder, root + "/Documents/Tandrel/Orlith/");
    EXPECT_TRUE(fs::is_directory(Temp.Get() / "Documents" / "Tandrel" / "Orlith"));
    EXPECT_EQ(SettingsFilePath(Folder), fs::path(root + "/Documents/Tandrel/Orlith/orlith.txt"));
}

// The lambda names each test after its case; GoogleTest needs these names to be unique.
INSTANTIATE_TEST_SUITE_P(
    Store, StoreDataFolderPath,
    ::testing::Values(TDocumentsCase{"Plain", "Documents", true},
                      TDocumentsCase{"EndsInSeparator", "Documents/", true},
                      TDocumentsCase{"MissingDocumentsFolder", "Documents", false},
                      TDocumentsCase{"MissingAndEndsInSeparator", "Documents/", false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(StoreDataFolder, NoDocumentsLocationGivesEmptyFolderAndCreatesNothing)
{
    // The old text must be cleared on failure. An empty location joined with the folder names
    // would give a relative path, so the current directory is where stray folders would appear.
    Folder = "left over/";
    const fs::path cwdBefore = fs::current_path();

    EXPECT_FALSE(EnsureDataFolder(Folder, fs::path()));

    EXPECT_EQ(Folder, "");
    EXPECT_FALSE(fs::exists(cwdBefore / "Tandrel"));
}

TEST_F(StoreDataFolder, FileInTheWayIsPassedOverAndStillCountsAsSuccess)
{
    test::WriteBytes(Temp.Get() / "Tandrel", "not a folder");

    // True and a filled Folder do not prove that the folder exists: the plain file blocks the
    // first level, so nothing can be created below it.
    EXPECT_TRUE(EnsureDataFolder(Folder, Temp.Get()));

    EXPECT_EQ(Folder, Temp.Get().string() + "/Tandrel/Orlith/");
    EXPECT_TRUE(fs::is_regular_file(Temp.Get() / "Tandrel"));
    EXPECT_EQ(test::ReadBytes(Temp.Get() / "Tandrel"), "not a folder");
}

TEST_F(StoreDataFolder, ExistingFoldersAndTheirFilesAreKept)
{
    const fs::path orlith = Temp.Get() / "Tandrel" / "Orlith";
    fs::create_directories(orlith);
    test::WriteBytes(orlith / "orlith.txt", "kept");

    EXPECT_TRUE(EnsureDataFolder(Folder, Temp.Get()));

    EXPECT_EQ(test::ReadBytes(orlith / "orlith.txt"), "kept");
}

TEST_F(StoreDataFolder, FollowsALinkToTheDocumentsFolder)
{
    fs::create_directories(Temp.Get() / "real" / "Tandrel");
    fs::create_directory_symlink(Temp.Get() / "real", Temp.Get() / "Documents");

    EXPECT_TRUE(EnsureDataFolder(Folder, Temp.Get() / "Documents"));

    // The returned path keeps the name of the link, while the missing level appears in the folder
    // it points to.
    EXPECT_EQ(Folder, (Temp.Get() / "Documents").string() + "/Tandrel/Orlith/");
    EXPECT_TRUE(fs::is_directory(Temp.Get() / "real" / "Tandrel" / "Orlith"));
}

} // namespace
} // namespace orlith
