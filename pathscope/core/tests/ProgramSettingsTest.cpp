// The Program Settings command's filling and storing, WorkHost's DNC folder, and the rules of the dialog's
// controls that do not need a window.

#include "DncPath.h"
#include "PathScopeProfile.h"
#include "ProgramSettings.h"
#include "TempFolder.h"

#include <Registry.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace pathscope_profile;

// WorkHost's DNC key under HKEY_CURRENT_USER, which the helpers below create and probe.
constexpr const char* kDncKey = "Software\\Quorvanta\\WorkHost\\DNC";

class ProgramSettingsTest : public ::testing::Test {
protected:
    // Creates the key and, when a path is given, stores it as REG_SZ with size()+1 bytes, which
    // counts the terminating zero.
    static void CreateDncKey(const std::string& path = {})
    {
        platform::HKEY key = nullptr;
        ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, kDncKey, &key), platform::ERROR_SUCCESS);
        if (!path.empty())
            platform::RegSetValueEx(key, "Path", platform::REG_SZ, path.c_str(), path.size() + 1);
        platform::RegCloseKey(key);
    }
    static bool DncKeyExists()
    {
        platform::HKEY key = nullptr;
        if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, kDncKey, &key) != platform::ERROR_SUCCESS)
            return false;
        platform::RegCloseKey(key);
        return true;
    }
    // An entry counts as present if either a string read or an integer read differs from its
    // sentinel, because a value may be stored in either form.
    bool HasValue(const std::string& section, const std::string& entry) const
    {
        return profile.GetProfileString(section, entry, "<none>") != "<none>" ||
               profile.GetProfileInt(section, entry, 12345) != 12345;
    }

    TempFolder home{true};
    // Declared after home, so the profile is made only once the temporary folder exists.
    CAppProfile profile = MakeProfile();
};

TEST_F(ProgramSettingsTest, FillsFromDefaultsAndStoredValues)
{
    // With the edit flag false and nothing stored, every value is a default and the DNC folder is
    // empty because WorkHost's key is absent.
    PreviewSettingsValues values = FillProgramSettings(profile, false);
    EXPECT_EQ(values.maxXRastor, 512);
    EXPECT_EQ(values.maxYRastor, 512);
    EXPECT_EQ(values.scalingChoice, 0);
    EXPECT_EQ(values.barcodeType, 1);
    EXPECT_EQ(values.barcodeWidth, "3.0");
    EXPECT_EQ(values.barcodeHeight, "1.0");
    EXPECT_EQ(values.editState, kEditNotAllowed);
    EXPECT_EQ(values.dncFolder, "");
    EXPECT_EQ(values.fonts[0].name, "Courier New");

    profile.WriteProfileString(kSettings, "CNCExtension", "nc tap");
    profile.WriteProfileInt(kSettings, "MaxXRastor", 5);
    profile.WriteProfileInt(kSettings, "Scaling", 2);
    profile.WriteProfileInt(kSettings, "BarcodeType", 2);
    profile.WriteProfileString("Settings\\Fonts\\SpindleSpeeds", "Name", "DejaVu Sans Mono");
    CreateDncKey("/srv/dnc");
    values = FillProgramSettings(profile, true);
    EXPECT_EQ(values.cncExtension, "nc tap");
    EXPECT_EQ(values.maxXRastor, 5);
    // A stored Scaling of 2 appears as choice 1, while the default 0 gave choice 0.
    EXPECT_EQ(values.scalingChoice, 1);
    EXPECT_EQ(values.barcodeType, 2);
    EXPECT_EQ(values.fonts[6].name, "DejaVu Sans Mono");
    EXPECT_EQ(values.dncFolder, "/srv/dnc");
    // Allowed for this run only, until AllowEdit says permanently.
    EXPECT_EQ(values.editState, kEditSessionOnly);
    profile.WriteProfileInt(kSettings, "AllowEdit", 1);
    // The permanent AllowEdit=1 only counts when this run allows editing; with the flag false the
    // state is kEditNotAllowed.
    EXPECT_EQ(FillProgramSettings(profile, true).editState, kEditAllowed);
    EXPECT_EQ(FillProgramSettings(profile, false).editState, kEditNotAllowed);
}

// The write list has a fixed order. AllowEdit is appended only when editChoiceChanged is set, and
// editAllowed is left alone otherwise. A scaling choice of -1 is stored as 0. Font styles are
// stored as well, though they are not in the list.
TEST_F(ProgramSettingsTest, OkWritesInOrderAndAllowEditOnlyWhenChanged)
{
    PreviewSettingsValues values = FillProgramSettings(profile, false);
    values.hpglExtension = "plt";
    values.scalingChoice = -1;
    std::vector<std::string> order;
    for (const ProfileWrite& write : ProgramSettingsWrites(values))
        order.push_back(write.entry);
    const std::vector<std::string> expected = {"HPGLExtension", "CNCExtension", "TarvoExtension", "BarcodeFont",
                                               "MaxXRastor", "MaxYRastor", "Scaling", "VerboseDrills",
                                               "BarcodeType", "2DBarcodeHeight", "2DBarcodeWidth"};
    EXPECT_EQ(order, expected);

    bool editAllowed = true;
    StoreProgramSettings(profile, values, editAllowed);
    EXPECT_EQ(profile.GetProfileString(kSettings, "HPGLExtension"), "plt");
    EXPECT_EQ(profile.GetProfileInt(kSettings, "Scaling", 9), 0u);  // no choice: 0
    EXPECT_EQ(profile.GetProfileString(kSettings, "2DBarcodeWidth"), "3.0");
    EXPECT_FALSE(HasValue(kSettings, "AllowEdit"));
    EXPECT_TRUE(editAllowed);
    EXPECT_EQ(profile.GetProfileString("Settings\\Fonts\\NormalText", "Name"), "Courier New");
    // The height is stored as -17 but GetProfileInt returns an unsigned value, so it is cast back
    // to int.
    EXPECT_EQ(static_cast<int>(profile.GetProfileInt("Settings\\Fonts\\Feedrates", "Height", 0)), -17);
    // WorkHost is not set up: its key is not made.
    EXPECT_FALSE(DncKeyExists());

    values.editChoiceChanged = true;
    values.editState = kEditNotAllowed;
    EXPECT_EQ(ProgramSettingsWrites(values).back().entry, "AllowEdit");
    StoreProgramSettings(profile, values, editAllowed);
    EXPECT_FALSE(editAllowed);
    EXPECT_EQ(profile.GetProfileInt(kSettings, "AllowEdit", 9), 0u);
    values.editState = kEditAllowed;
    StoreProgramSettings(profile, values, editAllowed);
    EXPECT_TRUE(editAllowed);
    EXPECT_EQ(profile.GetProfileInt(kSettings, "AllowEdit", 9), 1u);
}

TEST_F(ProgramSettingsTest, DncFolderIsWrittenOnlyWhereWorkHostsKeyExists)
{
    // Without WorkHost's key, writing fails and does not create the key.
    EXPECT_FALSE(WriteDncPath("/srv/dnc"));
    EXPECT_FALSE(DncKeyExists());
    EXPECT_EQ(ReadDncPath(), "");

    CreateDncKey();
    EXPECT_EQ(ReadDncPath(), "");
    EXPECT_TRUE(WriteDncPath("/srv/dnc"));
    EXPECT_EQ(ReadDncPath(), "/srv/dnc");
    std::vector<std::uint8_t> stored;
    platform::DWORD type = 0;
    platform::HKEY key = nullptr;
    ASSERT_EQ(platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, kDncKey, &key), platform::ERROR_SUCCESS);
    ASSERT_EQ(platform::RegQueryValueEx(key, "Path", &type, &stored), platform::ERROR_SUCCESS);
    EXPECT_EQ(type, platform::REG_SZ);
    // "/srv/dnc" is 8 characters, plus its zero makes 9 bytes.
    EXPECT_EQ(stored.size(), 9u);  // the terminating zero too
    // 259 characters and the zero fit the reader's 260 bytes; one more does not.
    ASSERT_TRUE(WriteDncPath(std::string(259, 'd')));
    EXPECT_EQ(ReadDncPath().size(), 259u);
    ASSERT_TRUE(WriteDncPath(std::string(260, 'd')));
    EXPECT_EQ(ReadDncPath(), "");
    // Reuses the key opened above to replace Path with a REG_DWORD. A value that is not a string
    // reads as "".
    platform::RegSetValueEx(key, "Path", platform::REG_DWORD, "\1\0\0\0", 4);
    EXPECT_EQ(ReadDncPath(), "");
    platform::RegCloseKey(key);

    // Once the key exists, StoreProgramSettings passes dncFolder on to WorkHost.
    PreviewSettingsValues values = FillProgramSettings(profile, false);
    values.dncFolder = "/srv/other";
    bool editAllowed = false;
    StoreProgramSettings(profile, values, editAllowed);
    EXPECT_EQ(ReadDncPath(), "/srv/other");
}

TEST_F(ProgramSettingsTest, FontStylesRoundTrip)
{
    std::array<FontStyle, kFontStyleCount> fonts{};
    // Only entry 3 is filled in, with weight 700, italic and strikeout set, underline clear, and a
    // color of 0x00FF00. Entry 0 is left default, yet it loads back with the name "Courier New".
    fonts[3] = {"Liberation Mono", -13, 700, true, false, true, 0x00FF00};
    SaveFontStyles(profile, fonts);
    std::array<FontStyle, kFontStyleCount> loaded{};
    LoadFontStyles(profile, loaded);
    EXPECT_EQ(loaded[3].name, "Liberation Mono");
    EXPECT_EQ(loaded[3].height, -13);
    EXPECT_EQ(loaded[3].weight, 700);
    EXPECT_TRUE(loaded[3].strikeOut && loaded[3].italic && !loaded[3].underline);
    EXPECT_EQ(loaded[3].color, 0x00FF00u);
    EXPECT_EQ(loaded[0].name, "Courier New");
}

// Returns the index of the first entry whose text begins with the number's decimal digits. For
// example, 5 matches "512" at 1, and 1 skips "32" and "512" to match "1024" at 2. 16 is not in
// widths, and "-1" begins no entry, so both give -1.
TEST(PreviewSettingsRulesTest, RasterListSelection)
{
    const std::vector<std::string> widths = {"32", "512", "1024"};
    const std::vector<std::string> heights = {"16", "32", "512", "1024"};
    EXPECT_EQ(FirstEntryStartingWith(widths, 5), 1);
    EXPECT_EQ(FirstEntryStartingWith(widths, 512), 1);
    EXPECT_EQ(FirstEntryStartingWith(widths, 1), 2);
    EXPECT_EQ(FirstEntryStartingWith(widths, 16), -1);
    EXPECT_EQ(FirstEntryStartingWith(heights, 16), 0);
    EXPECT_EQ(FirstEntryStartingWith(heights, 3), 1);
    EXPECT_EQ(FirstEntryStartingWith(heights, -1), -1);
}

// Clicks cycle between not allowed and allowed. Session-only leads to not allowed and is never
// reached again by clicking.
TEST(PreviewSettingsRulesTest, EditBoxClicks)
{
    EXPECT_EQ(EditStateAfterClick(kEditSessionOnly), kEditNotAllowed);
    EXPECT_EQ(EditStateAfterClick(kEditNotAllowed), kEditAllowed);
    EXPECT_EQ(EditStateAfterClick(kEditAllowed), kEditNotAllowed);
}

// The width is checked first, so "0" by "0" reports the width. 0.001 passes and 0.0009 fails.
// Empty text, text that is not a number, NaN, infinity and negative values are all invalid, while
// "2.5in" is read as far as it is a number.
TEST(PreviewSettingsRulesTest, BarcodeSizeTable)
{
    struct Case {
        const char* width;
        const char* height;
        const char* error;
    };
    const Case cases[] = {
        {"3.0", "1.0", nullptr},
        {"0.001", "0.001", nullptr},
        {"2.5in", "1", nullptr},  // read as far as it is a number
        {"0", "1.0", "Invalid width for 2D Barcode."},
        {"abc", "1.0", "Invalid width for 2D Barcode."},
        {"", "1.0", "Invalid width for 2D Barcode."},
        {"nan", "1.0", "Invalid width for 2D Barcode."},
        {"inf", "1.0", "Invalid width for 2D Barcode."},
        {"-2", "1.0", "Invalid width for 2D Barcode."},
        {"3.0", "0.0009", "Invalid height for 2D Barcode."},
        {"3.0", "NaN", "Invalid height for 2D Barcode."},
        {"0", "0", "Invalid width for 2D Barcode."},
    };
    for (const Case& c : cases) {
        const auto error = BarcodeSizeError(c.width, c.height);
        EXPECT_EQ(error.value_or("<none>"), c.error ? c.error : "<none>") << c.width << " x " << c.height;
    }
    // Infinity and the overflowing 1e400 both parse as 0.0, which then fails the size check.
    EXPECT_EQ(ParseBarcodeDimension("infinity"), 0.0);
    EXPECT_EQ(ParseBarcodeDimension("1e400"), 0.0);
}

TEST(PreviewSettingsRulesTest, FontNameLookupIgnoresCase)
{
    const std::vector<std::string> fonts = {"DejaVu Sans", "Liberation Mono"};
    // Returns the list's own spelling, and only for a whole-name match, so a prefix finds nothing.
    EXPECT_EQ(FindIgnoringCase(fonts, "liberation MONO").value_or(""), "Liberation Mono");
    EXPECT_FALSE(FindIgnoringCase(fonts, "Liberation").has_value());
}

}  // namespace
