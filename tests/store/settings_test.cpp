// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "store/data_folder.h"
#include "store/replace_file.h"
#include "store/settings.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace orlith
{

// Failure messages show the whole record.
void PrintTo(const TSettings& s, std::ostream* out)
{
    *out << "{\"" << s.Free << "\", \"" << s.Diameter << "\", \"" << s.Step << "\", \"" << s.Flux
         << "\", particle " << s.Particle << "}";
}

namespace
{

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TTempFolder;
using test::WriteBytes;

// Texts are held as UTF-8 in memory, so with this encoding a field and its line in the file have
// the same bytes and the cases can compare them directly. The tests of conversion pass another
// encoding instead.
const TTextEncoding Utf8("UTF-8");

TSettings Defaults()
{
    // The values stand in the order of the file's lines. The particle is the digit character that
    // line five holds, not a number.
    return TSettings{"20000", "0.01", "0.002", "500", '1'};
}

TSettings With(std::string free, std::string diameter, std::string step, std::string flux,
               char choice)
{
    return TSettings{std::move(free), std::move(diameter), std::move(step), std::move(flux),
                     choice};
}

// A data folder made by EnsureDataFolder under a fresh documents folder.
class StoreSettingsTest : public ::testing::Test
{
  protected:
    // A failed assertion in SetUp makes gtest skip the test body, so no test runs with a folder
    // that was not made.
    void SetUp() override { ASSERT_TRUE(EnsureDataFolder(DataFolder, Temp.Get())); }

    const std::string& Folder() const { return DataFolder; }
    // Asks the store for the path, so a test puts its file exactly where LoadSettings and
    // SaveSettings look for it.
    fs::path File() const { return SettingsFilePath(Folder()); }

    TTempFolder Temp;
    // Filled in by SetUp. It must not stay empty, because an empty folder name makes loading and
    // saving do nothing and return false.
    std::string DataFolder;
};

// ---- Loading ---------------------------------------------------------------

struct TLoadCase
{
    // Also becomes the last part of the gtest test name, so it must be unique within the suite and
    // hold only letters, digits and underscores.
    const char* Name;
    // Only a view: the bytes must outlive the case, as string literals and LongFile do.
    std::string_view Contents;
    TSettings Expected;
    // The expected result of LoadSettings: whether a fifth line was read, not whether it was a
    // known digit. Four lines give false and leave '2' in place; an empty or unknown fifth line
    // gives true and sets '1'.
    bool ChoiceRead;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const TLoadCase& c, std::ostream* out)
{
    *out << c.Name;
}

// Every case starts from the defaults with electron chosen, so that a flag
// left alone and a flag set from line 5 look different.
TSettings StartOfLoad()
{
    // From Defaults(), a file without line five and a file with "7" there would both end at '1'.
    // Starting at '2', the first ends at '2' and the second at '1'.
    return With("20000", "0.01", "0.002", "500", '2');
}

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class StoreSettingsLoad : public StoreSettingsTest, public ::testing::WithParamInterface<TLoadCase>
{
};

TEST_P(StoreSettingsLoad, ReadsFileContentsIntoFieldsAndFlags)
{
    const TLoadCase& c = GetParam();
    WriteBytes(File(), c.Contents);
    TSettings settings = StartOfLoad();

    EXPECT_EQ(LoadSettings(Folder(), settings, Utf8), c.ChoiceRead);
    // Compares the whole record, so fields whose lines are missing must keep their starting
    // values. With the byte 1A inside line two, "0.0" is still taken as the diameter, while step,
    // flux and particle stay "0.002", "500" and '2'.
    EXPECT_EQ(settings, c.Expected);
}

// Long enough that a reader with a small fixed line buffer would cut the text or spill its rest
// into the next field.
const std::string LongLine(100000, '9');
// A named constant rather than an expression inside the case, because the case keeps only a view
// of it.
const std::string LongFile = LongLine + "\r\n0.02\r\n0.004\r\n300\r\n3\r\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Store, StoreSettingsLoad,
    ::testing::Values(
        TLoadCase{"EmptyFile", "", StartOfLoad(), false},
        TLoadCase{"ThreeLines", "1500\r\n0.02\r\n0.004\r\n",
                  With("1500", "0.02", "0.004", "500", '2'), false},
        TLoadCase{"FourLinesKeepChoice", "1500\r\n0.02\r\n0.004\r\n300\r\n",
                  With("1500", "0.02", "0.004", "300", '2'), false},
        TLoadCase{"Meson", "1500\r\n0.02\r\n0.004\r\n300\r\n3\r\n",
                  With("1500", "0.02", "0.004", "300", '3'), true},
        TLoadCase{"Positron", "a\r\nb\r\nc\r\nd\r\n1\r\n", With("a", "b", "c", "d", '1'), true},
        TLoadCase{"Electron", "a\r\nb\r\nc\r\nd\r\n2\r\n", With("a", "b", "c", "d", '2'), true},
        TLoadCase{"Proton", "a\r\nb\r\nc\r\nd\r\n4\r\n", With("a", "b", "c", "d", '4'), true},
        TLoadCase{"DigitAndSpaceChoosesPositron", "a\r\nb\r\nc\r\nd\r\n3 \r\n",
                  With("a", "b", "c", "d", '1'), true},
        TLoadCase{"SpaceAndDigitChoosesPositron", "a\r\nb\r\nc\r\nd\r\n 3\r\n",
                  With("a", "b", "c", "d", '1'), true},
        TLoadCase{"EmptyLineFiveChoosesPositron", "a\r\nb\r\nc\r\nd\r\n\r\n",
                  With("a", "b", "c", "d", '1'), true},
        TLoadCase{"SevenChoosesPositron", "a\r\nb\r\nc\r\nd\r\n7\r\n",
                  With("a", "b", "c", "d", '1'), true},
        TLoadCase{"LineFiveWithoutLineEnd", "a\r\nb\r\nc\r\nd\r\n4", With("a", "b", "c", "d", '4'),
                  true},
        TLoadCase{"LfLineEnds", "1500\n0.02\n0.004\n300\n3\n",
                  With("1500", "0.02", "0.004", "300", '3'), true},
        TLoadCase{"MixedLineEnds", "1500\n0.02\r\n0.004\n300\r\n3",
                  With("1500", "0.02", "0.004", "300", '3'), true},
        TLoadCase{"SixLines", "1500\r\n0.02\r\n0.004\r\n300\r\n3\r\n4\r\n",
                  With("1500", "0.02", "0.004", "300", '3'), true},
        TLoadCase{"SevenLinesWithoutFinalEnd", "1500\r\n0.02\r\n0.004\r\n300\r\n3\r\n4\r\nx",
                  With("1500", "0.02", "0.004", "300", '3'), true},
        TLoadCase{"ByteOrderMarkStaysInLineOne", "\xEF\xBB\xBF" "1500\r\n0.02\r\n0.004\r\n300\r\n3\r\n",
                  With("\xEF\xBB\xBF" "1500", "0.02", "0.004", "300", '3'), true},
        TLoadCase{"EndOfFileByteAtStart", "\x1A" "1500\r\n0.02\r\n0.004\r\n300\r\n3\r\n",
                  StartOfLoad(), false},
        TLoadCase{"EndOfFileByteInLineTwo", "1500\r\n0.0\x1A" "2\r\n0.004\r\n300\r\n3\r\n",
                  With("1500", "0.0", "0.002", "500", '2'), false},
        TLoadCase{"EndOfFileByteAfterLineFive", "1500\r\n0.02\r\n0.004\r\n300\r\n3\x1A\r\n",
                  With("1500", "0.02", "0.004", "300", '3'), true},
        TLoadCase{"EndOfFileByteBeforeLineFive", "1500\r\n0.02\r\n0.004\r\n300\r\n\x1A" "3\r\n",
                  With("1500", "0.02", "0.004", "300", '2'), false},
        TLoadCase{"LoneCrIsDropped", "15\r00\r\n0.02\r\r\n0.004\r\n\r300\r\n3\r",
                  With("1500", "0.02", "0.004", "300", '3'), true},
        TLoadCase{"LoneCrDoesNotEndALine", "1500\r0.02\r0.004\r300\r3\r",
                  With("15000.020.0043003", "0.01", "0.002", "500", '2'), false},
        TLoadCase{"LoneCrBeforeSpaceStillNoMatch", "a\r\nb\r\nc\r\nd\r\n3\r \r\n",
                  With("a", "b", "c", "d", '1'), true},
        TLoadCase{"EmptyLines", "\r\n\r\n", With("", "", "0.002", "500", '2'), false},
        TLoadCase{"TextsKeptAsTheyAre", " 1500 \r\n0,02\r\nabc\r\n-5\r\n3\r\n",
                  With(" 1500 ", "0,02", "abc", "-5", '3'), true},
        TLoadCase{"VeryLongLine", LongFile, With(LongLine, "0.02", "0.004", "300", '3'), true}),
    [](const auto& info) { return std::string(info.param.Name); });
// clang-format on

TEST_F(StoreSettingsTest, NoFileChangesNothing)
{
    TSettings settings = StartOfLoad();
    EXPECT_FALSE(LoadSettings(Folder(), settings, Utf8));
    EXPECT_EQ(settings, StartOfLoad());
}

TEST_F(StoreSettingsTest, FolderNamedLikeTheFileChangesNothing)
{
    // On POSIX a folder can be opened for reading and fails only at the first read, so a
    // successful open alone does not mean there is a file to load.
    fs::create_directory(File());
    TSettings settings = StartOfLoad();
    EXPECT_FALSE(LoadSettings(Folder(), settings, Utf8));
    EXPECT_EQ(settings, StartOfLoad());
}

TEST_F(StoreSettingsTest, LinesAreDecodedFromTheGivenEncoding)
{
    const std::string byteOrderMark = "\xEF\xBB\xBF";
    // The byte E9 alone is not valid UTF-8. It is the letter that UTF-8 writes as C3 A9, so the
    // expected text can only come from a real conversion.
    WriteBytes(File(), byteOrderMark + "1\r\n0,01\xE9\r\n0.002\r\n500\r\n4\r\n");
    TSettings settings = StartOfLoad();

    EXPECT_TRUE(LoadSettings(Folder(), settings, TTextEncoding("CP1252")));

    // The byte-order mark reads as the three letters it is in this encoding.
    const std::string markAsLetters = "\xC3\xAF\xC2\xBB\xC2\xBF";
    EXPECT_EQ(settings, With(markAsLetters + "1", "0,01\xC3\xA9", "0.002", "500", '4'));
}

// ---- Saving ----------------------------------------------------------------

struct TSaveCase
{
    const char* Name;
    TSettings Settings;
    // The exact bytes expected in the file, line ends included. For particle '0' they end in "1",
    // since line five falls back to positron.
    std::string_view Contents;
};

void PrintTo(const TSaveCase& c, std::ostream* out)
{
    *out << c.Name;
}

class StoreSettingsSave : public StoreSettingsTest, public ::testing::WithParamInterface<TSaveCase>
{
};

TEST_P(StoreSettingsSave, WritesFiveLinesEndedByCrLf)
{
    const TSaveCase& c = GetParam();
    // An older, longer file must not leave anything behind the new lines.
    WriteBytes(File(), std::string(200, 'x'));

    EXPECT_TRUE(SaveSettings(Folder(), c.Settings, Utf8));

    // Compares all bytes, so any of the 200 old ones left behind the new lines would show. An
    // empty text still gets its own CR LF; without it the later lines would move up and load into
    // the wrong fields.
    EXPECT_EQ(ReadBytes(File()), c.Contents);
    // The temporary file is gone: the folder holds the settings file alone.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Store, StoreSettingsSave,
    ::testing::Values(
        TSaveCase{"Defaults", Defaults(), "20000\r\n0.01\r\n0.002\r\n500\r\n1\r\n"},
        TSaveCase{"DecimalCommaAsTyped", With("20000", "0,01", "0,002", "500", '1'),
                  "20000\r\n0,01\r\n0,002\r\n500\r\n1\r\n"},
        TSaveCase{"LettersAndBlanksAsTyped", With("abc", " 0.02 ", "", "5e2", '3'),
                  "abc\r\n 0.02 \r\n\r\n5e2\r\n3\r\n"},
        TSaveCase{"Electron", With("1", "2", "3", "4", '2'), "1\r\n2\r\n3\r\n4\r\n2\r\n"},
        TSaveCase{"Proton", With("1", "2", "3", "4", '4'), "1\r\n2\r\n3\r\n4\r\n4\r\n"},
        TSaveCase{"NoParticleWritesPositron", With("1", "2", "3", "4", '0'),
                  "1\r\n2\r\n3\r\n4\r\n1\r\n"},
        TSaveCase{"Meson", With("1", "2", "3", "4", '3'), "1\r\n2\r\n3\r\n4\r\n3\r\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(StoreSettingsTest, DefaultsMakeExactly28Bytes)
{
    ASSERT_TRUE(SaveSettings(Folder(), Defaults(), Utf8));
    // Each line counts its text and two bytes of line end: 7 + 6 + 7 + 5 + 3 = 28.
    EXPECT_EQ(fs::file_size(File()), 28u);
}

TEST_F(StoreSettingsTest, TextsAreConvertedToTheGivenEncoding)
{
    // The euro sign, E2 82 AC, has no place in ISO-8859-1 and is written as a question mark
    // without failing the save. C3 A9 has one and becomes the single byte E9.
    ASSERT_TRUE(SaveSettings(Folder(), With("1\xE2\x82\xAC", "0,01\xC3\xA9", "x", "y", '2'),
                             TTextEncoding("ISO-8859-1")));
    EXPECT_EQ(ReadBytes(File()), "1?\r\n0,01\xE9\r\nx\r\ny\r\n2\r\n");
}

TEST_F(StoreSettingsTest, SavedSettingsLoadAsTheyWere)
{
    const TSettings saved = With("1500", "0,02", " 0.004", "300", '3');
    ASSERT_TRUE(SaveSettings(Folder(), saved, Utf8));

    // Differs from the saved record in all five fields, so a field that was not loaded makes the
    // comparison fail.
    TSettings loaded = Defaults();
    EXPECT_TRUE(LoadSettings(Folder(), loaded, Utf8));
    EXPECT_EQ(loaded, saved);
}

TEST_F(StoreSettingsTest, EmptyDataFolderReadsAndWritesNothing)
{
    const fs::path stray = fs::current_path() / "orlith.txt";
    // An empty folder name joined to the file name would give a path in the current directory. A
    // file already there would make the later check meaningless, so the test stops here.
    ASSERT_FALSE(fs::exists(stray));
    EXPECT_FALSE(SaveSettings("", Defaults(), Utf8));
    EXPECT_FALSE(fs::exists(stray));

    TSettings settings = StartOfLoad();
    EXPECT_FALSE(LoadSettings("", settings, Utf8));
    EXPECT_EQ(settings, StartOfLoad());
}

TEST_F(StoreSettingsTest, FailedSaveKeepsThePreviousFile)
{
    WriteBytes(File(), "1500\r\n0.02\r\n0.004\r\n300\r\n3\r\n");
    // A folder where the temporary file would go makes the write fail.
    fs::create_directory(TemporaryPathFor(File()));

    // The save runs in this same process, so it meets the folder at its own temporary path. This
    // failure does not lead to writing in place, which could damage the old contents.
    EXPECT_FALSE(SaveSettings(Folder(), Defaults(), Utf8));

    EXPECT_EQ(ReadBytes(File()), "1500\r\n0.02\r\n0.004\r\n300\r\n3\r\n");
}

// ---- Saving where the folder or the file is protected ------------------------

const std::string OldContents = "1500\r\n0.02\r\n0.004\r\n300\r\n3\r\n";
// The bytes of Defaults() as saved; the two must be changed together.
const std::string DefaultContents = "20000\r\n0.01\r\n0.002\r\n500\r\n1\r\n";

// Saves the defaults in a child process that runs as an ordinary user (root
// would be let through every permission): "nobody" when the test runs as
// root, the test's own user otherwise. Returns SaveSettings' result.
bool SaveAsOrdinaryUser(const std::string& folder)
{
    // Giving up root cannot be undone, so it happens in a child and the test process keeps its
    // rights for the checks and the cleanup.
    const pid_t child = ::fork();
    if (child == 0)
    {
        // The group goes first: once the user id is no longer root, the process may not change its
        // group. Exit code 2 keeps a failure here apart from a refused save, which is 1.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        ::_exit(SaveSettings(folder, Defaults(), Utf8) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal fails here too, so it is not mistaken for a save that returned
    // false.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "could not become nobody";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A data folder that takes no new file, holding a settings file that the user
// can write: the file is written in place.
TEST_F(StoreSettingsTest, ReadOnlyFolderWithAWritableFileIsWrittenInPlace)
{
    WriteBytes(File(), OldContents);
    // Leaves read and write for everyone, mode 0666, so the ordinary user may write the file
    // although root may own it.
    fs::permissions(File(), fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec &
                                ~fs::perms::others_exec);
    // Reaching the file needs search permission on each folder above it, so these are opened to
    // everyone.
    for (const fs::path& folder : {Temp.Get(), Temp.Get() / "Tandrel"})
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
    // Mode 0555: the file inside can be reached, but no temporary file can be created beside it.
    fs::permissions(Folder(), fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);

    const bool saved = SaveAsOrdinaryUser(Folder());
    // Restored before the checks, so that the folder's contents can be deleted again whatever
    // their outcome.
    fs::permissions(Folder(), fs::perms::owner_all);

    EXPECT_TRUE(saved);
    EXPECT_EQ(ReadBytes(File()), DefaultContents);
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 1);
}

// A write-protected settings file is left alone, by root as well.
TEST_F(StoreSettingsTest, WriteProtectedFileIsNotReplaced)
{
    WriteBytes(File(), OldContents);
    const fs::perms readOnly =
        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(File(), readOnly);

    // A rename needs write permission on the folder, not on the file it replaces, so writing a
    // temporary file and renaming it would succeed here. The false result shows that the file's
    // own mode counts.
    EXPECT_FALSE(SaveSettings(Folder(), Defaults(), Utf8));

    EXPECT_EQ(ReadBytes(File()), OldContents);
    EXPECT_EQ(fs::status(File()).permissions() & fs::perms::all, readOnly);
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 1);
}

// A symbolic link named orlith.txt is written through to where it leads, also
// when nothing is there yet.
TEST_F(StoreSettingsTest, LinkThatLeadsNowhereYetIsWrittenThrough)
{
    const fs::path elsewhere = Temp.Get() / "kept-settings.txt";
    fs::create_symlink(elsewhere, File());

    EXPECT_TRUE(SaveSettings(Folder(), Defaults(), Utf8));

    // A rename onto the link's own path would put a regular file in its place, so the link and its
    // target are checked as well as the contents.
    EXPECT_TRUE(fs::is_symlink(File()));
    EXPECT_EQ(fs::read_symlink(File()), elsewhere);
    EXPECT_EQ(ReadBytes(elsewhere), DefaultContents);
}

// ---- A data folder that cannot be created ------------------------------------

TEST(StoreSettingsNoFolder, NothingIsSavedOrLoadedAndNothingFails)
{
    // Made here rather than by the fixture, whose SetUp would create the data folder before a file
    // could block it.
    TTempFolder temp;
    // A regular file takes the name of a folder on the way to the data folder, so the data folder
    // cannot be created.
    WriteBytes(temp.Get() / "Tandrel", "in the way");
    std::string folder;

    // Being unable to create the folder still counts as success; the effect shows only in the
    // saves and loads that return false.
    ASSERT_TRUE(EnsureDataFolder(folder, temp.Get()));

    EXPECT_FALSE(SaveSettings(folder, Defaults(), Utf8));
    TSettings settings = StartOfLoad();
    EXPECT_FALSE(LoadSettings(folder, settings, Utf8));
    EXPECT_EQ(settings, StartOfLoad());
    EXPECT_EQ(ReadBytes(temp.Get() / "Tandrel"), "in the way");
}

} // namespace
} // namespace orlith
