#include "tool_test.h"

namespace orlith::test
{
namespace
{

namespace fs = std::filesystem;

class CliSettings : public ToolTest
{
  protected:
    fs::path Home() const { return File("home"); }

    void WriteSettings(const fs::path& documents, const std::string& contents)
    {
        fs::create_directories(documents / "Tandrel" / "Orlith");
        WriteBytes(documents / "Tandrel" / "Orlith" / "orlith.txt", contents);
    }

    std::string Value(const TJsonObject& json, const std::string& key)
    {
        return json.count(key) > 0 ? json.at(key).Text : "<missing>";
    }
};

TEST_F(CliSettings, TakesTheTextsAndTheParticleFromTheSettingsFile)
{
    WriteSettings(Home() / "Documents", "1500\r\n0.02\r\n0.004\r\n300\r\n3\r\n");

    const TJsonObject json = RunJson({"--settings", "--cycles", "0"});

    EXPECT_EQ(Value(json, "particle"), "3");
    EXPECT_EQ(Value(json, "free"), "1500");
    EXPECT_EQ(Value(json, "flux"), "300");
    EXPECT_EQ(Value(json, "diameter_text"), "0.02");
    EXPECT_EQ(Value(json, "step_text"), "0.004");
}

// The window writes Diameter and Step with the locale's decimal separator.
TEST_F(CliSettings, ReadsTheNumbersAWindowWroteWithADecimalComma)
{
    WriteSettings(Home() / "Documents", "1500\r\n0,02\r\n0,004\r\n300\r\n3\r\n");

    const TJsonObject json = RunJson({"--settings", "--cycles", "0"});

    EXPECT_EQ(Value(json, "diameter_text"), "0.02");
    EXPECT_EQ(Value(json, "step_text"), "0.004");
}

// Only one comma and no point makes a decimal comma; other texts stay as they
// are, and the scene setup replaces what it cannot read.
TEST_F(CliSettings, OtherCommasAreNoDecimalSeparator)
{
    WriteSettings(Home() / "Documents", "1500\r\n0,0,2\r\n0.00,4\r\n300\r\n3\r\n");

    const TJsonObject json = RunJson({"--settings", "--cycles", "0"});

    EXPECT_EQ(Value(json, "diameter_text"), "0.01");
    EXPECT_EQ(Value(json, "step_text"), "0.001");
}

TEST_F(CliSettings, OptionsGivenAsWellOverrideTheFile)
{
    WriteSettings(Home() / "Documents", "1500\r\n0.02\r\n0.004\r\n300\r\n3\r\n");

    const TJsonObject json =
        RunJson({"--settings", "--cycles", "0", "--flux", "0", "--particle", "electron"});

    EXPECT_EQ(Value(json, "particle"), "2");
    EXPECT_EQ(Value(json, "flux"), "0");
    EXPECT_EQ(Value(json, "free"), "1500");
    EXPECT_EQ(Value(json, "diameter_text"), "0.02");
}

TEST_F(CliSettings, LinesTheFileLacksKeepTheDefaults)
{
    WriteSettings(Home() / "Documents", "1500\n0.02\n0.004\n");

    const TJsonObject json = RunJson({"--settings", "--cycles", "0"});

    EXPECT_EQ(Value(json, "particle"), "1");
    EXPECT_EQ(Value(json, "free"), "1500");
    EXPECT_EQ(Value(json, "flux"), "500");
    EXPECT_EQ(Value(json, "step_text"), "0.004");
}

TEST_F(CliSettings, FollowsTheDesktopsDocumentsFolder)
{
    fs::create_directories(File("config"));
    WriteBytes(File("config") / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    WriteSettings(Home() / "Papers", "2500\n0.01\n0.002\n100\n4\n");
    WriteSettings(Home() / "Documents", "9999\n0.01\n0.002\n100\n1\n");

    const TJsonObject json =
        RunJson({"--settings", "--cycles", "0"}, {{"XDG_CONFIG_HOME", File("config").string()}});

    EXPECT_EQ(Value(json, "particle"), "4");
    EXPECT_EQ(Value(json, "free"), "2500");
}

// The user-dirs file allows only absolute folders: an empty or relative
// entry is passed over, as the window passes it over.
TEST_F(CliSettings, AnInvalidDocumentsEntryMeansDocumentsInHome)
{
    WriteSettings(Home() / "Documents", "1500\r\n0.02\r\n0.004\r\n300\r\n3\r\n");
    fs::create_directories(File("config"));
    for (const char* entry : {"XDG_DOCUMENTS_DIR=\n", "XDG_DOCUMENTS_DIR=\"Docs\"\n"})
    {
        WriteBytes(File("config") / "user-dirs.dirs", entry);

        const TJsonObject json = RunJson({"--settings", "--cycles", "0"},
                                         {{"XDG_CONFIG_HOME", File("config").string()}});

        EXPECT_EQ(Value(json, "free"), "1500") << entry;
    }
}

TEST_F(CliSettings, WithoutASettingsFileNothingRunsAndNothingIsCreated)
{
    const TToolResult result = Run({"--settings"});

    EXPECT_EQ(result.ExitStatus, 2);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, "orlith-sim: --settings: there is no settings file " +
                              (Home() / "Documents/Tandrel/Orlith/orlith.txt").string() + "\n");
    EXPECT_FALSE(fs::exists(Home() / "Documents"));
}

} // namespace
} // namespace orlith::test
