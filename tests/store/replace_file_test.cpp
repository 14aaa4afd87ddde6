// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "store/replace_file.h"
#include "tests/support/temp_folder.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace orlith
{
namespace
{

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TTempFolder;
using test::WriteBytes;

// At 40 bytes against 5, the old text would leave a visible tail if the new one were written over
// it without truncation.
constexpr std::string_view OldContents = "old contents, longer than the new ones\r\n";
constexpr std::string_view NewContents = "new\r\n";

class StoreReplaceFile : public ::testing::Test
{
  protected:
    fs::path Target() const { return Temp.Get() / "orlith.txt"; }

    // The iterator skips "." and "..", so the distance is the number of real entries. A temporary
    // file left behind shows up as one too many.
    std::ptrdiff_t EntriesInFolder() const
    {
        return std::distance(fs::directory_iterator(Temp.Get()), fs::directory_iterator());
    }

    TTempFolder Temp;
};

TEST_F(StoreReplaceFile, CreatesAMissingFile)
{
    EXPECT_TRUE(ReplaceFileContents(Target(), NewContents));
    EXPECT_EQ(ReadBytes(Target()), NewContents);
    EXPECT_EQ(EntriesInFolder(), 1);
}

TEST_F(StoreReplaceFile, TemporaryFileLiesBesideTheTarget)
{
    // Sharing the folder keeps both names on one file system, which a rename needs.
    const fs::path temporary = TemporaryPathFor(Target());
    EXPECT_EQ(temporary.parent_path(), Target().parent_path());
    EXPECT_NE(temporary, Target());
}

TEST_F(StoreReplaceFile, LeftoverTemporaryFileIsReplaced)
{
    // The leftover has exactly the name this process will use for its own save, so that name being
    // taken must not stop it.
    WriteBytes(TemporaryPathFor(Target()), "from a save that never finished");
    EXPECT_TRUE(ReplaceFileContents(Target(), NewContents));
    EXPECT_EQ(ReadBytes(Target()), NewContents);
    EXPECT_EQ(EntriesInFolder(), 1);
}

TEST_F(StoreReplaceFile, TemporaryPathBlockedKeepsTheOldFile)
{
    WriteBytes(Target(), OldContents);
    // A folder under the temporary name cannot be opened for writing, so the save fails before the
    // target is touched.
    fs::create_directory(TemporaryPathFor(Target()));

    EXPECT_FALSE(ReplaceFileContents(Target(), NewContents));

    EXPECT_EQ(ReadBytes(Target()), OldContents);
    EXPECT_TRUE(fs::is_directory(TemporaryPathFor(Target())));
}

TEST_F(StoreReplaceFile, TargetThatIsAFolderIsLeftAloneAndNothingRemains)
{
    fs::create_directory(Target());

    EXPECT_FALSE(ReplaceFileContents(Target(), NewContents));

    EXPECT_TRUE(fs::is_directory(Target()));
    // The one entry is the target folder itself, so the temporary file was cleaned up after the
    // failure.
    EXPECT_EQ(EntriesInFolder(), 1);
}

TEST_F(StoreReplaceFile, MissingFolderFailsWithoutCreatingAnything)
{
    EXPECT_FALSE(ReplaceFileContents(Temp.Get() / "absent" / "orlith.txt", NewContents));
    EXPECT_EQ(EntriesInFolder(), 0);
}

TEST_F(StoreReplaceFile, LinkStaysAndTheFileItLeadsToIsReplaced)
{
    const fs::path real = Temp.Get() / "real.txt";
    WriteBytes(real, OldContents);
    fs::create_symlink(real, Target());

    EXPECT_TRUE(ReplaceFileContents(Target(), NewContents));

    EXPECT_TRUE(fs::is_symlink(Target()));
    // The real file is read by its own name: a rename onto the link would have left the old
    // contents here.
    EXPECT_EQ(ReadBytes(real), NewContents);
    // The link and the file it leads to, with no temporary file beside them.
    EXPECT_EQ(EntriesInFolder(), 2);
}

TEST_F(StoreReplaceFile, PermissionsOfTheOldFileAreKept)
{
    WriteBytes(Target(), OldContents);
    fs::permissions(Target(),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    ASSERT_TRUE(ReplaceFileContents(Target(), NewContents));

    // The mask drops the bits above 0777, which leaves 0640 to compare. A newly created file would
    // get its mode from the umask instead.
    EXPECT_EQ(fs::status(Target()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A write that fails part way, as on a full disk: a file size limit makes the
// write stop after a few bytes, which also holds for root. The fixture puts
// the limit and the signal it raises back as they were.
class StoreReplaceFileSizeLimit : public StoreReplaceFile
{
  protected:
    void SetUp() override
    {
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &Saved), 0);
        // By default SIGXFSZ ends the process. Ignored, it lets the write return an error that the
        // code under test can handle.
        SavedHandler = std::signal(SIGXFSZ, SIG_IGN);
    }
    void TearDown() override
    {
        ::setrlimit(RLIMIT_FSIZE, &Saved);
        std::signal(SIGXFSZ, SavedHandler);
    }

    void LimitFileSize(rlim_t bytes)
    {
        rlimit limit = Saved;
        // Only the soft limit is lowered. An ordinary user could not raise a lowered hard limit
        // again, and TearDown would fail to restore it.
        limit.rlim_cur = bytes;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }

    rlimit Saved{};
    void (*SavedHandler)(int) = SIG_DFL;
};

TEST_F(StoreReplaceFileSizeLimit, WriteFailingPartWayKeepsTheOldFile)
{
    WriteBytes(Target(), OldContents);
    // The limit comes after the old file is written, since its 40 bytes would not fit. Of the new
    // 5 bytes the first three fit and the rest is refused.
    LimitFileSize(3);

    EXPECT_FALSE(ReplaceFileContents(Target(), NewContents));

    EXPECT_EQ(ReadBytes(Target()), OldContents);
    EXPECT_FALSE(fs::exists(TemporaryPathFor(Target())));
}

} // namespace
} // namespace orlith
