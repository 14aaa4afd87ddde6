// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "store/output_file.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <ostream>

namespace orlith
{
namespace
{

namespace fs = std::filesystem;
using test::TTempFolder;
using test::WriteBytes;

// Two paths, relative to a folder that holds the file "kept", its hard link
// "kept-too", the folder "sub", and the link "link" that leads to "runs",
// which does not exist yet; and whether they name one output file.
struct TSameFileCase
{
    const char* Name;
    const char* First;
    const char* Second;
    bool Same;
};

void PrintTo(const TSameFileCase& c, std::ostream* out)
{
    *out << c.Name;
}

class StoreSameOutputFile : public ::testing::TestWithParam<TSameFileCase>
{
  protected:
    void SetUp() override
    {
        WriteBytes(Temp.Get() / "kept", "kept\n");
        fs::create_hard_link(Temp.Get() / "kept", Temp.Get() / "kept-too");
        fs::create_directory(Temp.Get() / "sub");
        fs::create_symlink("runs", Temp.Get() / "link");
        Before = fs::current_path();
        fs::current_path(Temp.Get());
    }
    void TearDown() override { fs::current_path(Before); }

    TTempFolder Temp;
    fs::path Before;
};

TEST_P(StoreSameOutputFile, ComparesTheFilesThePathsName)
{
    const TSameFileCase& c = GetParam();
    EXPECT_EQ(NameOneOutputFile(c.First, c.Second), c.Same);
    EXPECT_EQ(NameOneOutputFile(c.Second, c.First), c.Same);
    // Comparing names nothing into being.
    EXPECT_FALSE(fs::exists(Temp.Get() / "runs"));
}

INSTANTIATE_TEST_SUITE_P(
    Store, StoreSameOutputFile,
    ::testing::Values(TSameFileCase{"NewFileByItsNameAndFromTheFolder", "runs", "./runs", true},
                      TSameFileCase{"NewFileThroughASubfolder", "runs", "sub/../runs", true},
                      TSameFileCase{"NewFileInASubfolder", "sub/runs", "sub/./runs", true},
                      TSameFileCase{"LinkToAFileNotYetWritten", "link", "runs", true},
                      TSameFileCase{"ExistingFileByTwoNames", "kept", "./sub/../kept", true},
                      TSameFileCase{"HardLinksOfOneFile", "kept", "kept-too", true},
                      TSameFileCase{"TwoNewFiles", "runs", "runs.csv", false},
                      TSameFileCase{"SameNameInAnotherFolder", "runs", "sub/runs", false},
                      TSameFileCase{"AFileAndALinkToAnother", "kept", "link", false},
                      // Devices take several outputs.
                      TSameFileCase{"ADevice", "/dev/null", "/dev/null", false},
                      // Nothing to compare: opening fails.
                      TSameFileCase{"AFolderThatDoesNotExist", "none/runs", "none/runs", false}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace orlith
