// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "store/output_file.h"
#include "tests/support/temp_folder.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orlith
{
namespace
{

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TTempFolder;
using test::WriteBytes;

// The id of a process that has ended: a child that exits at once, reaped.
pid_t EndedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

bool Commits(std::optional<TOutputFile> file, std::string_view bytes)
{
    std::string error;
    if (!file)
        return false;
    file->Write(bytes);
    return file->Commit(error);
}

// Names of every length up to the limit of a file name, some of them with
// characters of several bytes where a long name is cut.
struct TNameCase
{
    const char* Name;
    std::string FileName;
};

void PrintTo(const TNameCase& c, std::ostream* out)
{
    *out << c.Name;
}

std::string Repeated(std::string_view piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

class StoreTemporaryName : public ::testing::TestWithParam<TNameCase>
{
  protected:
    TTempFolder Temp;
};

TEST_P(StoreTemporaryName, FitsAFileNameAndNamesItsTargetAndProcess)
{
    const std::string& name = GetParam().FileName;
    ASSERT_LE(name.size(), 255u);
    const fs::path target = Temp.Get() / name;
    for (const pid_t pid : {pid_t{1}, ::getpid(), pid_t{2147483647}})
    {
        const fs::path temporary = TemporaryPathFor(target, pid);
        EXPECT_EQ(temporary.parent_path(), target.parent_path());
        EXPECT_LE(temporary.filename().native().size(), 255u) << temporary;
        EXPECT_EQ(TemporaryOwner(name, temporary.filename().native()), pid);
    }

    // The output itself is written and renamed.
    std::string error;
    EXPECT_TRUE(Commits(TOutputFile::Open(target, error), "written")) << error;
    EXPECT_EQ(ReadBytes(target), "written");
    EXPECT_EQ(std::distance(fs::directory_iterator(Temp.Get()), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, StoreTemporaryName,
    ::testing::Values(TNameCase{"Short", "field.png"},
                      TNameCase{"LongestKeptWhole", std::string(233, 'a')},
                      TNameCase{"FirstCut", std::string(234, 'b')},
                      TNameCase{"TooLongForTheOldName", std::string(245, 'c') + ".csv"},
                      TNameCase{"Longest", std::string(251, 'd') + ".csv"},
                      TNameCase{"TwoByteCharacters", Repeated("\xc3\xa9", 127)},
                      TNameCase{"FourByteCharacters", "x" + Repeated("\xf0\x9f\x8c\x80", 63)}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(StoreTemporaryOwner, KnowsOnlyTheTemporaryFilesOfItsOwnTarget)
{
    const std::string long1 = std::string(240, 'n') + "1";
    const std::string long2 = std::string(240, 'n') + "2";
    const std::string ofLong1 = TemporaryPathFor(long1, 77).native();
    EXPECT_EQ(TemporaryOwner(long1, ofLong1), 77);
    EXPECT_EQ(TemporaryOwner(long2, ofLong1), std::nullopt) << "same prefix, other name";
    EXPECT_EQ(TemporaryOwner("run.csv", "run.csv.orlith-123.tmp"), 123);
    for (const char* other :
         {"run.csv", "run.csv.123.tmp", "run.csv.orlith-.tmp", "run.csv.orlith-0123.tmp",
          "run.csv.orlith--5.tmp", "run.csv.orlith-+5.tmp", "run.csv.orlith-0.tmp",
          "run.csv.orlith-5x.tmp", "run.csv.orlith-99999999999.tmp", "run.csv.orlith-5.tmp.bak",
          "run.csv2.orlith-5.tmp", "xrun.csv.orlith-5.tmp"})
        EXPECT_EQ(TemporaryOwner("run.csv", other), std::nullopt) << other;
}

class StoreLeftovers : public ::testing::Test
{
  protected:
    fs::path Target() const { return Temp.Get() / "series.csv"; }

    TTempFolder Temp;
};

// What a process ended by SIGKILL left beside the output goes when the output
// is opened next; whatever could still be written, or is no temporary file of
// that output, stays.
TEST_F(StoreLeftovers, OnlyTheFilesOfEndedProcessesThatNobodyHoldsAreRemoved)
{
    const pid_t ended = EndedProcess();
    const fs::path abandoned = TemporaryPathFor(Target(), ended);
    const fs::path ofARunningProcess = TemporaryPathFor(Target(), ::getppid());
    const fs::path held = TemporaryPathFor(Target(), EndedProcess());
    const fs::path ofAnotherOutput = TemporaryPathFor(Temp.Get() / "other.csv", ended);
    const fs::path likeOne = Temp.Get() / ("series.csv." + std::to_string(ended) + ".tmp");
    for (const fs::path& file : {abandoned, ofARunningProcess, held, ofAnotherOutput, likeOne})
        WriteBytes(file, "rows of a run");
    const fs::path folderOfThatName = TemporaryPathFor(Target(), EndedProcess());
    fs::create_directory(folderOfThatName);
    // Held as a writer holds its file: one on another machine that shares
    // the folder, whose process id means nothing here.
    const int holder = ::open(held.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    std::string error;
    std::optional<TOutputFile> file = TOutputFile::Open(Target(), error);
    ::close(holder);

    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->RemovedLeftovers(), std::vector<fs::path>{abandoned});
    EXPECT_FALSE(fs::exists(abandoned));
    for (const fs::path& kept :
         {ofARunningProcess, held, ofAnotherOutput, likeOne, folderOfThatName})
        EXPECT_TRUE(fs::exists(kept)) << kept;
}

// The file that an open output writes is held: a second process that opens
// the same output leaves it alone, whatever it makes of the first one's id.
TEST_F(StoreLeftovers, AnOpenOutputHoldsItsTemporaryFile)
{
    std::string error;
    std::optional<TOutputFile> file = TOutputFile::Open(Target(), error);
    ASSERT_TRUE(file) << error;
    const fs::path temporary = TemporaryPathFor(Target());
    const int other = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
    EXPECT_TRUE(Commits(std::move(file), "done"));
}

class StoreFifo : public ::testing::Test
{
  protected:
    StoreFifo() { ::mkfifo(Fifo().c_str(), 0600); }
    fs::path Fifo() const { return Temp.Get() / "pictures.fifo"; }

    TTempFolder Temp;
};

TEST_F(StoreFifo, WithoutAReaderIsRefusedAtOnceUnlessTheCallerWaits)
{
    std::string error;
    EXPECT_FALSE(TOutputFile::Open(Fifo(), error));
    EXPECT_EQ(errno, ENXIO);
    EXPECT_EQ(error, Fifo().string() + ": No such device or address");

    int asked = 0;
    EXPECT_FALSE(TOutputFile::Open(Fifo(), error, [&asked] { return ++asked < 3; }));
    EXPECT_EQ(errno, ENXIO);
    EXPECT_EQ(asked, 3) << "asked until it said to give up";
}

TEST_F(StoreFifo, WithAReaderIsWrittenDirectly)
{
    const int reader = ::open(Fifo().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    std::string error;
    std::optional<TOutputFile> file = TOutputFile::Open(Fifo(), error);
    ASSERT_TRUE(file) << error;
    EXPECT_TRUE(file->WritesDirectly());
    EXPECT_TRUE(Commits(std::move(file), "through"));
    char got[16] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 7);
    EXPECT_EQ(std::string_view(got, 7), "through");
    ::close(reader);
}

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
