/*
 * Tests DrillDefinitionFile, which reads a text file of key = value lines in bracketed sections
 * into a list of drills and a description. Each Load replaces what the object held. Drills come
 * from DrillN_X, DrillN_Y and DrillN_Diameter keys in [DRILLS] for numbers up to Num_Drills, the
 * description comes from [INFORMATION], and Refusal holds a message when a file is turned away.
 * The fixture writes drills.dat in a temporary folder and reloads the same object, so each case
 * also shows that no drill from the previous load survives.
 */
#include "DrillDefinitionFile.h"

#include "FileBytes.h"
#include "MachineLoad.h"
#include "TempFolder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>

namespace {

class DrillDefinitionFileTest : public testing::Test {
protected:
    // Writes the text, loads it into the shared object and returns that object for the checks.
    const DrillDefinitionFile& LoadText(const std::string& text)
    {
        WriteBytes(folder / "drills.dat", text);
        file.Load(folder / "drills.dat");
        return file;
    }

    TempFolder folder;
    DrillDefinitionFile file;
};

TEST_F(DrillDefinitionFileTest, ReadsDrillsAndDescription)
{
    // Key names match without case, and lines may end in CR LF.
    LoadText("[INFORMATION]\r\nDescription = Gang drill 2\r\n[DRILLS]\r\nNum_Drills = 2\r\n"
             "Drill1_X = 10\r\nDrill1_Y = 5\r\nDrill1_Diameter = 2\r\n"
             "drill2_x = -3.5\r\nDRILL2_Y = 4\r\nDrill2_Diameter = 1.25\r\n");
    ASSERT_TRUE(file.HasDrills());
    ASSERT_EQ(file.Drills().size(), 2u);
    EXPECT_EQ(file.Drills()[0].number, 1);
    EXPECT_DOUBLE_EQ(file.Drills()[0].x, 10);
    EXPECT_DOUBLE_EQ(file.Drills()[0].y, 5);
    EXPECT_DOUBLE_EQ(file.Drills()[0].diameter, 2);
    EXPECT_EQ(file.Drills()[1].number, 2);
    EXPECT_DOUBLE_EQ(file.Drills()[1].x, -3.5);
    EXPECT_DOUBLE_EQ(file.Drills()[1].diameter, 1.25);
    EXPECT_EQ(file.Description(), "Gang drill 2");
}

TEST_F(DrillDefinitionFileTest, FilesWithoutDrills)
{
    struct Case {
        const char* name;
        std::string text;
    };
    // The description stays empty whenever there are no drills, even when [INFORMATION] holds one,
    // as in the first case. The binary case passes its length, 18, so the embedded NUL bytes stay
    // in the string.
    const Case cases[] = {
        {"Num_Drills 0", "[DRILLS]\nNum_Drills = 0\nDrill1_X = 1\n[INFORMATION]\nDescription = none\n"},
        {"negative count", "[DRILLS]\nNum_Drills = -4\nDrill1_X = 1\n"},
        {"no count", "[DRILLS]\nDrill1_X = 1\n"},
        {"a project file", "[Paths]\nDNC = /tmp\n[Machine_Settings]\nGangDrillFile = x.dat\n"},
        {"binary bytes", std::string("\x7f" "ELF\x02\x01\x01\0\0\0[DRILLS\n\xff\xfe", 18)},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadText(c.text);
        EXPECT_FALSE(file.HasDrills());
        EXPECT_TRUE(file.Drills().empty());
        EXPECT_EQ(file.Description(), "");
    }
    // A missing path and a folder also give no drills.
    for (const std::string& path : {folder / "missing.dat", folder.Path()}) {
        file.Load(path);
        EXPECT_FALSE(file.HasDrills()) << path;
    }
    // A folder says what it is; a file that is missing or holds no drills says nothing of itself.
    file.Load(folder.Path());
    EXPECT_EQ(file.Refusal(), "Not shown: this is a folder, not a drill definition file.");
    file.Load(folder / "missing.dat");
    EXPECT_EQ(file.Refusal(), "");
}

TEST_F(DrillDefinitionFileTest, BuildsOnlyTheDrillsThatHaveKeys)
{
    struct Case {
        const char* name;
        const char* text;
        std::vector<int> numbers;
    };
    // Drills exist only for numbers from 1 up to Num_Drills that have at least one of the three
    // keys. They are listed in ascending order with each number once. Keys named otherwise, with a
    // leading zero, or in another section are ignored.
    const Case cases[] = {
        {"a count of two billion", "[DRILLS]\nNum_Drills = 2000000000\nDrill1_X = 1\nDrill2_Diameter = 3\n", {1, 2}},
        {"a gap is no drill", "[DRILLS]\nNum_Drills = 9\nDrill1_X = 1\nDrill3_Y = 2\n", {1, 3}},
        // 80 bytes that once made a drill of every number between 1 and 100000.
        {"a far number is one drill",
         "[DRILLS]\nNum_Drills = 100000\nDrill1_X = 1\nDrill1_Diameter = 2\nDrill100000_X = 5\n", {1, 100000}},
        {"keys out of order, repeated", "[DRILLS]\nNum_Drills = 9\nDrill7_Y = 1\nDrill2_X = 1\nDrill7_X = 2\n",
         {2, 7}},
        {"the count limits the keys", "[DRILLS]\nNum_Drills = 1\nDrill1_X = 1\nDrill2_X = 2\n", {1}},
        {"other keys do not count",
         "[DRILLS]\nNum_Drills = 50\nDrill1_X = 1\nDrill40 = 1\nDrill41_Z = 1\nDrill042_X = 1\nDrill43X = 1\n"
         "[OTHER]\nDrill44_X = 1\n",
         {1}},
        {"keys without drills draw nothing", "[DRILLS]\nNum_Drills = 5\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto started = std::chrono::steady_clock::now();
        LoadText(c.text);
        // The time limit shows that the work follows the keys present, not Num_Drills.
        EXPECT_LT(std::chrono::steady_clock::now() - started, platform::LoadScaled(std::chrono::seconds(2)));
        // HasDrills follows a positive count, not the list: the last case has a count of 5 and no
        // keys, yet HasDrills is true with an empty list.
        EXPECT_TRUE(file.HasDrills());
        std::vector<int> numbers;
        for (const auto& drill : file.Drills())
            numbers.push_back(drill.number);
        EXPECT_EQ(numbers, c.numbers);
    }
}

TEST_F(DrillDefinitionFileTest, NonFiniteValuesLeaveTheirDrillOut)
{
    // 1e999 overflows to infinity. It, the NaN and the -inf each drop their whole drill, while
    // drill 4 stays with Y left at 0.
    LoadText("[DRILLS]\nNum_Drills = 5\nDrill1_X = 1e999\nDrill2_Y = nan\nDrill3_Diameter = -inf\n"
             "Drill4_X = 2\nDrill4_Diameter = 1\nDrill5_X = 1e300\n");
    std::vector<int> numbers;
    for (const auto& drill : file.Drills())
        numbers.push_back(drill.number);
    EXPECT_EQ(numbers, (std::vector<int>{4, 5}));  // 1e300 is finite: the scene decides about its size
}

// A value that is no number leaves its drill out rather than drawing it at 0; a key left out is 0.
TEST_F(DrillDefinitionFileTest, ValuesThatAreNoNumbersLeaveTheirDrillOut)
{
    // Drill 1 fails on abc, 2 on x5, 3 on an empty value, and 6 on the space after the sign. Drill
    // 5 reads +3.5 and -.5, ignoring the mm after the digits, so x + y is 3.0. Drill 4 gives 2 + 0
    // and drill 7 gives 0 + 4.
    LoadText("[DRILLS]\nNum_Drills = 7\nDrill1_X=abc\nDrill1_Y = 1\nDrill2_Y = x5\nDrill3_Diameter =\n"
             "Drill4_X = 2\nDrill4_Diameter = 1\nDrill5_X = +3.5\nDrill5_Y = -.5mm\nDrill6_X = - 1\n"
             "Drill7_Y = 4\n");
    std::vector<std::pair<int, double>> drills;
    for (const auto& drill : file.Drills())
        drills.push_back({drill.number, drill.x + drill.y});
    EXPECT_EQ(drills, (std::vector<std::pair<int, double>>{{4, 2.0}, {5, 3.0}, {7, 4.0}}));
}

TEST_F(DrillDefinitionFileTest, LargeFilesAreNotRead)
{
    std::string text = "[DRILLS]\nNum_Drills = 1\nDrill1_X = 1\nDrill1_Diameter = 1\n";
    text += "[PADDING]\n";
    // Each padding line is 1005 bytes: four for the key and sign, 1000 x, then a newline.
    std::string padding = "k = " + std::string(1000, 'x') + "\n";
    // Padding is added only while the total stays at or under kMaxBytes, so the first load is
    // within the limit and one more line pushes the second over it.
    while (text.size() + padding.size() <= DrillDefinitionFile::kMaxBytes)
        text += padding;
    LoadText(text);
    EXPECT_TRUE(file.HasDrills()) << "a file of exactly the limit or less is read";
    EXPECT_EQ(file.Refusal(), "");
    text += padding;
    LoadText(text);
    EXPECT_FALSE(file.HasDrills());
    EXPECT_EQ(file.Refusal(), "Not shown: the file is larger than 64 KB, too large for a drill definition file.");
}

// The preview's cost follows the file's size: the largest file it reads, every line a drill key, loads at once.
TEST_F(DrillDefinitionFileTest, AFileOfTheLargestSizeFullOfDrillsLoadsAtOnce)
{
    // Num_Drills is large enough that every key written counts.
    std::string text = "[DRILLS]\nNum_Drills = 2000000000\n";
    int keys = 0;
    // Lines are added while the whole text still fits in kMaxBytes, and keys counts them, each
    // line naming the next drill number.
    for (std::string line; text.size() + (line = fmt::format("Drill{}_X=1\n", keys + 1)).size() <=
                           DrillDefinitionFile::kMaxBytes;
         ++keys)
        text += line;
    const auto started = std::chrono::steady_clock::now();
    LoadText(text);
    EXPECT_LT(std::chrono::steady_clock::now() - started, platform::LoadScaled(std::chrono::seconds(5)));
    // Every key line must yield its own drill.
    EXPECT_EQ(file.Drills().size(), static_cast<std::size_t>(keys));
}

}  // namespace
