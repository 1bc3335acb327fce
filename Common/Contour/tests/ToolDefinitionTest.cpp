/*
 * Tests the tool definition types against a registry key held in memory and a memory file. They
 * cover the defaults, reading text and DWORD registry values, and loading and saving a CToolEntry
 * through CRegValue. They also cover the G-code that a tool change, spindle speed, activation and
 * feed write through a shared CWriterState, and lookup in CToolList. The ToolWrite fixture gives
 * each test two definitions numbered 1 and 2, one writer state and one file.
 */
#include "CRegValue.h"
#include "CToolEntry.h"
#include "CToolList.h"
#include "CWriterState.h"
#include "GeomTestHelpers.h"

#include <map>

namespace {

// A registry key held in memory.
class MapKey : public IRegKey {
public:
    // Gives back the stored type and raw bytes of a name, and false for a name never set, so
    // readers see what a registry query would give.
    bool QueryValue(const std::string& name, std::uint32_t& type, std::string& data) const override
    {
        auto it = values.find(name);
        if (it == values.end())
            return false;
        type = it->second.first;
        data = it->second.second;
        return true;
    }
    bool SetValue(const std::string& name, std::uint32_t type, const std::string& data) override
    {
        values[name] = {type, data};
        return true;
    }
    // Text is stored with its terminating zero, as registry string data holds it, so the readers
    // must cope with that trailing byte.
    void SetText(const std::string& name, const std::string& text) { values[name] = {kRegSz, text + '\0'}; }

    // Maps each name to its (type, raw bytes); tests also write odd types into it directly.
    std::map<std::string, std::pair<std::uint32_t, std::string>> values;
};

TEST(ToolDefinition, Defaults)
{
    CToolDefinition tool;
    EXPECT_EQ(tool.toolNumber, 0);
    // The default diameter is the tiny positive 1e-6, not 0.
    EXPECT_EQ(tool.diameter, 1e-6);
    EXPECT_EQ(tool.toolChangeCommand, "G00 T%d");
    EXPECT_EQ(tool.activationCommand, "M12");
    EXPECT_EQ(tool.deactivationCommand, "M22");
    // A plain definition is no entry, so AsToolEntry gives null; a CToolEntry answers with itself
    // even through a base reference.
    EXPECT_EQ(tool.AsToolEntry(), nullptr);

    CToolEntry entry;
    EXPECT_TRUE(entry.rollCorners);
    CToolDefinition& definition = entry;
    EXPECT_EQ(definition.AsToolEntry(), &entry);
}

TEST(RegValue, ReadsTextAndNumbersOfBothTypes)
{
    MapKey key;
    CRegValue values(key);
    values.SetDword("Count", 42);
    values.SetDword("Negative", -7);
    // Leading blanks and a trailing unit: GetInt stops at the point and gives 12, while GetDouble
    // reads 12.5.
    key.SetText("Text", "  12.5mm");
    // Type 3 is neither text nor DWORD, so GetString refuses it.
    key.values["Binary"] = {3, "xx"};

    std::string text;
    ASSERT_TRUE(values.GetString("Count", text));
    EXPECT_EQ(text, "42");
    ASSERT_TRUE(values.GetString("Negative", text));
    EXPECT_EQ(text, "-7");
    int number = 0;
    ASSERT_TRUE(values.GetInt("Text", number));
    EXPECT_EQ(number, 12);
    double real = 0;
    ASSERT_TRUE(values.GetDouble("Text", real));
    EXPECT_EQ(real, 12.5);
    ASSERT_TRUE(values.GetDouble("Count", real));
    EXPECT_EQ(real, 42.0);
    EXPECT_FALSE(values.GetString("Binary", text));
    EXPECT_FALSE(values.GetInt("Missing", number));
    // A failed read leaves the output as it was, still 12 from the earlier read.
    EXPECT_EQ(number, 12);
}

TEST(ToolDefinition, LoadKeepsMissingValuesAndRaisesATinyDiameter)
{
    MapKey key;
    // A diameter of 0 is loaded as 1e-6, the default.
    key.SetText("Diameter", "0");
    key.SetText("Description", "Cutter 3mm");
    key.values["Power"] = {kRegDword, std::string("\x10\x27\0\0", 4)}; // 10000
    key.SetText("RollCorners", "0");
    CToolEntry entry;
    // No key names the activation command, so Load keeps this value rather than resetting it to
    // the default.
    entry.activationCommand = "M03";
    ASSERT_TRUE(entry.Load(CRegValue(key)));
    EXPECT_EQ(entry.diameter, 1e-6);
    EXPECT_EQ(entry.description, "Cutter 3mm");
    EXPECT_EQ(entry.power, 10000);
    EXPECT_EQ(entry.activationCommand, "M03");
    EXPECT_FALSE(entry.rollCorners);
}

TEST(ToolDefinition, SaveAndLoadRoundTrip)
{
    MapKey key;
    CRegValue values(key);
    CToolEntry saved;
    saved.diameter = 3.175;
    saved.dwell = 0.5;
    saved.power = 1200;
    saved.description = "V-bit";
    saved.toolUnloadCommand = "M06";
    saved.leadIn = 2;
    saved.leadOutParam2 = 1.25;
    saved.xyFeedFullLoad = 800;
    saved.rollCorners = false;
    saved.Save(values);
    // Save writes a double as text with five decimals plus the terminating zero.
    EXPECT_EQ(key.values["Diameter"].second, std::string("3.17500") + '\0');

    CToolEntry loaded;
    loaded.Load(values);
    EXPECT_EQ(loaded.diameter, 3.175);
    EXPECT_EQ(loaded.dwell, 0.5);
    EXPECT_EQ(loaded.power, 1200);
    EXPECT_EQ(loaded.description, "V-bit");
    EXPECT_EQ(loaded.toolUnloadCommand, "M06");
    EXPECT_EQ(loaded.leadIn, 2);
    EXPECT_EQ(loaded.leadOutParam2, 1.25);
    EXPECT_EQ(loaded.xyFeedFullLoad, 800);
    EXPECT_FALSE(loaded.rollCorners);
}

class ToolWrite : public ::testing::Test {
protected:
    ToolWrite()
    {
        first.toolNumber = 1;
        second.toolNumber = 2;
    }
    CToolDefinition first;
    CToolDefinition second;
    CWriterState state;
    MemoryFile file;
};

TEST_F(ToolWrite, ChangeToTheSameNumberWritesNothing)
{
    CToolDefinition sameNumber;
    sameNumber.toolNumber = 1;
    // The current tool is a different object that has the same number.
    state.currentTool = &first;
    state.lastPoint = {1, 2, 3};
    EXPECT_FALSE(sameNumber.ToolChange(file.get(), state));
    EXPECT_EQ(file.Text(), "");
    EXPECT_EQ(state.currentTool, &sameNumber);
    // Nothing is written, yet the state now points at the new object, and z is expected to be 0
    // while x and y stay.
    EXPECT_POINT_NEAR(state.lastPoint, 1, 2, 0);
}

TEST_F(ToolWrite, ChangeByCommandUnloadsAndForgetsThePosition)
{
    first.toolUnloadCommand = "M06";
    second.toolChangeCommand = "T%d M06 (%s)";
    state.currentTool = &first;
    // With selectByCommand, the old tool's unload command is written first, then the new tool's
    // change command.
    state.selectByCommand = true;
    ASSERT_TRUE(second.ToolChange(file.get(), state));
    // The command is a user's text: only its %d is filled, a %s is left alone.
    EXPECT_EQ(file.Text(), "M06\r\nT2 M06 (%s)\r\n");
    EXPECT_EQ(state.currentTool, &second);
    // After the change the x of the last point holds -100000.0, which the test name calls
    // forgetting the position.
    EXPECT_EQ(state.lastPoint.x, -100000.0);
}

TEST_F(ToolWrite, ChangeBySlotAndLoadPrompt)
{
    // Tool 2 sits in slot 7, so the slot number fills the default G00 T%d, and the load prompt
    // with the description follows.
    state.toolSlots.Add(2, 7);
    state.loadPrompt = true;
    second.description = "Drill";
    ASSERT_TRUE(second.ToolChange(file.get(), state));
    EXPECT_EQ(file.Text(), "G00 T7\r\nG00 CPlease load toolDrill\r\n");
}

TEST_F(ToolWrite, SpindleSpeedIsLimitedToThePowerAndScalesTheDwell)
{
    first.power = 2000;
    first.dwell = 2;
    // 3000 is above the power of 2000, so S2000 is written, followed by the dwell line.
    first.SpindleSpeed(file.get(), state, 3000);
    EXPECT_EQ(file.Text(), "G97 S2000\r\nG04 F2.00000\r\n");
    EXPECT_EQ(state.spindleValue, 2000);
    // The same speed again writes nothing, because spindleValue is already 2000.
    first.SpindleSpeed(file.get(), state, 2000);
    EXPECT_EQ(file.Text(), "G97 S2000\r\nG04 F2.00000\r\n");
}

TEST_F(ToolWrite, ToolWithoutPowerWritesNoDwellOfNaN)
{
    first.dwell = 2;
    // The power is left at its default, and S0 is written with no dwell line; 0 differs from 500,
    // so the speed line still appears.
    state.spindleValue = 500;
    first.SpindleSpeed(file.get(), state, 1000);
    EXPECT_EQ(file.Text(), "G97 S0\r\n");
}

TEST_F(ToolWrite, ActivateDeactivateAndFeed)
{
    first.Activate(file.get(), state, 4.5);
    first.Deactivate(file.get(), state);
    EXPECT_EQ(state.lastPoint.z, 4.5);
    CToolEntry entry;
    entry.xyFeedFullLoad = 100;
    state.feedScale = 0.5;
    // The feed is 100 × 0.5 = 50; the second call with the same feed adds nothing.
    entry.Feed(file.get(), state);
    entry.Feed(file.get(), state);
    EXPECT_EQ(file.Text(), "M12\r\nM22\r\nG01 F50.00000\r\n");
}

TEST(ToolList, FindsTheFirstEntryOfANumber)
{
    CToolList tools;
    auto entry = std::make_unique<CToolEntry>();
    entry->toolNumber = 5;
    CToolEntry* five = tools.Add(std::move(entry));
    auto again = std::make_unique<CToolEntry>();
    again->toolNumber = 5;
    tools.Add(std::move(again));
    // A null entry is refused: Add gives null and the count does not change.
    EXPECT_EQ(tools.Add(nullptr), nullptr);
    EXPECT_EQ(tools.Count(), 2u);
    // Two entries share number 5, and Find gives the first one added.
    EXPECT_EQ(tools.Find(5), five);
    EXPECT_EQ(tools.Find(6), nullptr);
}

}  // namespace
