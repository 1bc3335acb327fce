// Start-up pieces of the preview: the command line, the profile's doubles and the start folder of Open Job File.

#include "CPathScopeCommandLineInfo.h"
#include "PathScopeProfile.h"
#include "TempFolder.h"

#include <Registry.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Shell = CPathScopeCommandLineInfo::ShellCommand;

// Switches start with "-" or "/" and match without regard to case, but only as a whole word or a
// single letter ("/Ed" is neither). Together e/edit, f/fiducial, t/translate and m/mode set the
// four flags. An unknown "-x" is dropped, while an unknown "/X" or a lone "-" is taken as a file.
// The first file wins, and any switch after it leaves the shell at fileNew.
TEST(PathScopeCommandLineTest, SwitchesAndFileTable)
{
    struct Case {
        std::vector<std::string> arguments;
        bool edit, fiducial, translation, originShift;
        std::string file;
        Shell shell;
    };
    const std::vector<Case> cases = {
        {{}, false, false, false, false, "", Shell::fileNew},
        {{"-E", "job.nc"}, true, false, false, false, "job.nc", Shell::fileOpen},
        // A file followed by a switch is named but not opened.
        {{"job.nc", "-E"}, true, false, false, false, "job.nc", Shell::fileNew},
        {{"/edit", "job.nc"}, true, false, false, false, "job.nc", Shell::fileOpen},
        {{"/E", "/srv/jobs/a.nc"}, true, false, false, false, "/srv/jobs/a.nc", Shell::fileOpen},
        {{"-Edit"}, true, false, false, false, "", Shell::fileNew},
        {{"/e", "/f", "/m", "/t"}, true, true, true, true, "", Shell::fileNew},
        {{"-fiducial", "-Translate", "-mode"}, false, true, true, true, "", Shell::fileNew},
        {{"-x"}, false, false, false, false, "", Shell::fileNew},
        {{"/X"}, false, false, false, false, "/X", Shell::fileOpen},     // a path on Linux
        {{"/Ed"}, false, false, false, false, "/Ed", Shell::fileOpen},   // not exactly a switch word
        {{"/home/u/job.nc"}, false, false, false, false, "/home/u/job.nc", Shell::fileOpen},
        {{"-"}, false, false, false, false, "-", Shell::fileOpen},
        {{"a.nc", "b.nc"}, false, false, false, false, "a.nc", Shell::fileOpen},
    };
    for (const Case& c : cases) {
        // A new parser for each row, so flags from one row cannot carry into the next.
        CPathScopeCommandLineInfo info;
        info.Parse(c.arguments);
        // Joins the arguments only to label a failing row.
        std::string shown;
        for (const std::string& a : c.arguments)
            shown += a + " ";
        EXPECT_EQ(info.switches.editAllowed, c.edit) << shown;
        EXPECT_EQ(info.switches.fiducialMode, c.fiducial) << shown;
        EXPECT_EQ(info.switches.translationMode, c.translation) << shown;
        EXPECT_EQ(info.switches.originShiftMode, c.originShift) << shown;
        EXPECT_EQ(info.fileName, c.file) << shown;
        EXPECT_EQ(info.shellCommand, c.shell) << shown;
    }
}

class PathScopeProfileTest : public ::testing::Test {
protected:
    // Gives each test its own folder for as long as the test runs; the start-folder test writes
    // its project file under home.Path().
    TempFolder home{true};
};

// ShowSlews, ShowPoints and ProjectFile live in the root section "", while CNCExtension,
// MaxXRastor and Scaling live in kSettings. fonts[5] and fonts[4] are read from the ToolCalls and
// Feedrates subkeys.
TEST_F(PathScopeProfileTest, DefaultsWhenAbsentAndStoredValuesWhenPresent)
{
    using namespace pathscope_profile;
    CAppProfile profile = MakeProfile();
    const Settings defaults = ReadSettings(profile);
    EXPECT_TRUE(defaults.checkAssociations && defaults.showSlews && defaults.showCuts && defaults.showAxis);
    EXPECT_FALSE(defaults.showBoundingRectangle || defaults.showSheetRectangle || defaults.showPoints);
    EXPECT_FALSE(defaults.allowEdit || defaults.verboseDrills);
    EXPECT_EQ(defaults.barcodeWidth, "3.0");
    EXPECT_EQ(defaults.barcodeHeight, "1.0");
    EXPECT_EQ(defaults.barcodeType, 1);
    EXPECT_EQ(defaults.scaling, 0);
    EXPECT_EQ(defaults.maxXRastor, 512);
    EXPECT_EQ(defaults.maxYRastor, 512);
    EXPECT_EQ(defaults.cncExtension, "");
    EXPECT_EQ(defaults.projectFile, "");
    for (const FontStyle& font : defaults.fonts) {
        EXPECT_EQ(font.name, "Courier New");
        EXPECT_EQ(font.height, -17);
        EXPECT_EQ(font.weight, 400);
        EXPECT_FALSE(font.italic || font.underline || font.strikeOut);
        EXPECT_EQ(font.color, 0u);
    }

    ASSERT_TRUE(profile.WriteProfileInt("", "ShowSlews", 0));
    ASSERT_TRUE(profile.WriteProfileInt("", "ShowPoints", 1));
    ASSERT_TRUE(profile.WriteProfileString("", "ProjectFile", "/srv/line.qva"));
    ASSERT_TRUE(profile.WriteProfileString(kSettings, "CNCExtension", "nc, tap"));
    ASSERT_TRUE(profile.WriteProfileInt(kSettings, "MaxXRastor", 1024));
    ASSERT_TRUE(profile.WriteProfileInt(kSettings, "Scaling", 2));
    ASSERT_TRUE(profile.WriteProfileString("Settings\\Fonts\\ToolCalls", "Name", "Mono"));
    ASSERT_TRUE(profile.WriteProfileInt("Settings\\Fonts\\ToolCalls", "Italic", 1));
    ASSERT_TRUE(profile.WriteProfileInt("Settings\\Fonts\\ToolCalls", "Color", 0x0000FF));
    // An empty name keeps the numbers' defaults.
    ASSERT_TRUE(profile.WriteProfileString("Settings\\Fonts\\Feedrates", "Name", ""));
    ASSERT_TRUE(profile.WriteProfileInt("Settings\\Fonts\\Feedrates", "Height", 30));
    const Settings stored = ReadSettings(profile);
    EXPECT_FALSE(stored.showSlews);
    EXPECT_TRUE(stored.showPoints);
    EXPECT_EQ(stored.projectFile, "/srv/line.qva");
    EXPECT_EQ(stored.cncExtension, "nc, tap");
    EXPECT_EQ(stored.maxXRastor, 1024);
    EXPECT_EQ(stored.scaling, 2);
    EXPECT_EQ(stored.fonts[5].name, "Mono");
    EXPECT_TRUE(stored.fonts[5].italic);
    EXPECT_EQ(stored.fonts[5].color, 0xFFu);
    EXPECT_EQ(stored.fonts[4].name, "");
    EXPECT_EQ(stored.fonts[4].height, -17);
}

// 0.25 and 0.0625 are exact binary fractions, so comparing doubles with EXPECT_EQ is exact here.
TEST_F(PathScopeProfileTest, DoublesAreEightRawBytes)
{
    using namespace pathscope_profile;
    CAppProfile profile = MakeProfile();
    EXPECT_EQ(profile.RootPath(), "Software\\Quorvanta\\PathScope");
    EXPECT_EQ(GetProfileDouble(profile, kDefaults, "Tolerance", Defaults::tolerance), 0.25);

    ASSERT_TRUE(WriteProfileDouble(profile, kDefaults, "Tolerance", 0.0625));
    EXPECT_EQ(GetProfileDouble(profile, kDefaults, "Tolerance", Defaults::tolerance), 0.0625);
    // Opens the key directly to check the raw form: one REG_BINARY value of 8 bytes, the size of a
    // double.
    platform::DWORD type = 0;
    std::vector<std::uint8_t> data;
    platform::HKEY key = nullptr;
    ASSERT_EQ(platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, "Software\\Quorvanta\\PathScope\\Defaults", &key),
              platform::ERROR_SUCCESS);
    EXPECT_EQ(platform::RegQueryValueEx(key, "Tolerance", &type, &data), platform::ERROR_SUCCESS);
    platform::RegCloseKey(key);
    EXPECT_EQ(type, platform::REG_BINARY);
    EXPECT_EQ(data.size(), 8u);

    // Four bytes, or a value of another kind, read as the default.
    ASSERT_TRUE(profile.WriteProfileBinary(kDefaults, "Tolerance", "\x01\x02\x03\x04", 4));
    EXPECT_EQ(GetProfileDouble(profile, kDefaults, "Tolerance", Defaults::tolerance), 0.25);
    ASSERT_TRUE(profile.WriteProfileInt(kDefaults, "Tolerance", 7));
    EXPECT_EQ(GetProfileDouble(profile, kDefaults, "Tolerance", Defaults::tolerance), 0.25);
}

TEST_F(PathScopeProfileTest, StartFolderPrefersTRPathThenUCPath)
{
    struct Case {
        const char* project;  // the project file's text; null: no such file
        const char* start;
    };
    const std::vector<Case> cases = {
        {"[PATHS]\r\nTRPath=/srv/tarvo\r\n[Paths]\r\nUCPath=/srv/jobs\r\n", "/srv/tarvo/*"},
        {"[Paths]\r\nUCPath=/srv/jobs/\r\n", "/srv/jobs/*"},
        {"[PATHS]\r\nTRPath=\r\nUCPath=/srv/jobs\r\n", "/srv/jobs/*"},
        {"[Other]\r\nx=1\r\n", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases) {
        const std::string path = home.Path() + "/project.qva";
        // Removes the previous row's file so that the null row really finds none. The file is
        // written in binary mode so the "\r\n" endings stay as given.
        std::filesystem::remove(path);
        if (c.project)
            std::ofstream(path, std::ios::binary) << c.project;
        EXPECT_EQ(pathscope_profile::StartJobPath(path), c.start) << (c.project ? c.project : "(none)");
    }
    EXPECT_EQ(pathscope_profile::StartJobPath(""), "");
}

}  // namespace
