// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "tool_test.h"

#include <map>
#include <ostream>

namespace orlith::test
{
namespace
{

namespace fs = std::filesystem;

// Settings files in documents folders below the home folder, perhaps a
// user-dirs file naming one of them, the options given, the values the run
// must report, and the texts of the file it must say it replaced.
struct TSettingsCase
{
    const char* Name;
    std::map<std::string, std::string> Files; // documents folder -> orlith.txt
    const char* UserDirs;                     // nullptr: no user-dirs file
    std::vector<std::string> Arguments;
    std::map<std::string, std::string> Expected; // JSON key -> value
    const char* Corrections = "";
};

void PrintTo(const TSettingsCase& c, std::ostream* out)
{
    *out << c.Name;
}

class CliSettings : public ToolTest, public ::testing::WithParamInterface<TSettingsCase>
{
  protected:
    fs::path Home() const { return File("home"); }
};

TEST_P(CliSettings, RunsTheSceneTheSettingsAndOptionsGive)
{
    const TSettingsCase& c = GetParam();
    for (const auto& [documents, contents] : c.Files)
    {
        fs::create_directories(Home() / documents / "Tandrel" / "Orlith");
        WriteBytes(Home() / documents / "Tandrel" / "Orlith" / "orlith.txt", contents);
    }
    TEnvironment environment;
    if (c.UserDirs != nullptr)
    {
        fs::create_directories(File("config"));
        WriteBytes(File("config") / "user-dirs.dirs", c.UserDirs);
        environment["XDG_CONFIG_HOME"] = File("config").string();
    }
    std::vector<std::string> arguments{"--settings", "--cycles", "0"};
    arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());

    const TJsonObject json = RunJson(arguments, environment, c.Corrections);

    for (const auto& [key, value] : c.Expected)
        EXPECT_EQ(json.count(key) > 0 ? json.at(key).Text : "<missing>", value) << key;
}

const std::string Meson = "1500\r\n0.02\r\n0.004\r\n300\r\n3\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cli, CliSettings,
    ::testing::Values(
        TSettingsCase{"TextsAndParticleFromTheFile",
                      {{"Documents", Meson}},
                      nullptr,
                      {},
                      {{"particle", "3"},
                       {"free", "1500"},
                       {"flux", "300"},
                       {"diameter_text", "0.02"},
                       {"step_text", "0.004"}}},
        // The window writes Diameter and Step with the locale's decimal
        // separator.
        TSettingsCase{"NumbersAWindowWroteWithADecimalComma",
                      {{"Documents", "1500\r\n0,02\r\n0,004\r\n300\r\n3\r\n"}},
                      nullptr,
                      {},
                      {{"diameter_text", "0.02"}, {"step_text", "0.004"}}},
        // Only one comma and no point makes a decimal comma; other texts stay
        // as they are, and the scene setup replaces what it cannot read.
        TSettingsCase{"OtherCommasAreNoDecimalSeparator",
                      {{"Documents", "1500\r\n0,0,2\r\n0.00,4\r\n300\r\n3\r\n"}},
                      nullptr,
                      {},
                      {{"diameter_text", "0.01"}, {"step_text", "0.001"}},
                      "orlith-sim: --diameter (from --settings): \"0,0,2\" is not a number; 0.01 "
                      "is used\n"
                      "orlith-sim: --step (from --settings): \"0.00,4\" is not a number; 0.001 "
                      "is used\n"},
        TSettingsCase{
            "OptionsGivenAsWellOverrideTheFile",
            {{"Documents", Meson}},
            nullptr,
            {"--flux", "0", "--particle", "electron"},
            {{"particle", "2"}, {"flux", "0"}, {"free", "1500"}, {"diameter_text", "0.02"}}},
        TSettingsCase{
            "LinesTheFileLacksKeepTheDefaults",
            {{"Documents", "1500\n0.02\n0.004\n"}},
            nullptr,
            {},
            {{"particle", "1"}, {"free", "1500"}, {"flux", "500"}, {"step_text", "0.004"}}},
        TSettingsCase{"FollowsTheDesktopsDocumentsFolder",
                      {{"Papers", "2500\n0.01\n0.002\n100\n4\n"},
                       {"Documents", "9999\n0.01\n0.002\n100\n1\n"}},
                      "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n",
                      {},
                      {{"particle", "4"}, {"free", "2500"}}},
        // The user-dirs file allows only absolute folders: an empty or
        // relative entry is passed over, as the window passes it over.
        TSettingsCase{"EmptyDocumentsEntryMeansDocumentsInHome",
                      {{"Documents", Meson}},
                      "XDG_DOCUMENTS_DIR=\n",
                      {},
                      {{"free", "1500"}}},
        TSettingsCase{"RelativeDocumentsEntryMeansDocumentsInHome",
                      {{"Documents", Meson}},
                      "XDG_DOCUMENTS_DIR=\"Docs\"\n",
                      {},
                      {{"free", "1500"}}}),
    [](const auto& info) { return std::string(info.param.Name); });

using CliNoSettings = ToolTest;

TEST_F(CliNoSettings, WithoutASettingsFileNothingRunsAndNothingIsCreated)
{
    const TToolResult result = Run({"--settings"});

    EXPECT_EQ(result.ExitStatus, 2);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, "orlith-sim: --settings: there is no settings file " +
                              (File("home") / "Documents/Tandrel/Orlith/orlith.txt").string() +
                              "\n");
    EXPECT_FALSE(fs::exists(File("home") / "Documents"));
}

} // namespace
} // namespace orlith::test
