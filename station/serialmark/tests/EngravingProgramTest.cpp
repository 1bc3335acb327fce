/*
 * Builds engraving command text with EngravingProgram from fonts and plot files in a temporary
 * data folder, and checks it line by line. The fixture writes one font whose metrics file and
 * glyph files use mixed letter case and line endings. It hands each program a prompt and a pump
 * counter, so tests can check both the commands and the messages or pump calls made along the way.
 * Text tests trace width, reference point and scale from the font metrics; graphic tests trace
 * spindle substitution, and error cases check what stays in the program.
 */
#include "EngravingProgram.h"
#include "FontFolder.h"
#include "ScriptedPrompt.h"
#include "SerialmarkTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace serialmark {
namespace {

using platform::ScriptedPrompt;
using test::TempFolder;

// Creates any missing parent folders, so font and art paths can be nested.
void WriteFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Splits on line feeds only; any text after the last line feed fails the check below, and an empty
// program gives no lines.
std::vector<std::string> Lines(const std::string& program)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = program.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(program.substr(start, end - start));
    }
    EXPECT_EQ(start, program.size()) << "every command ends with a line feed";
    return lines;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A font folder written on Windows: upper-case METRICS.FM, "1" and "A" 500 units wide at a set height of 2000.
class EngravingProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Characters 1 and A each total 500 units of width; B and C have metrics, but C is in a
        // second Char Metrics section, which the font does not read.
        WriteFile(data.File("Fonts/Block/METRICS.FM"),
                  "[Font Metrics]\r\nSetHeight=2000\r\n[Char Metrics]\r\n49=100,300,100,0,0,0,0\r\n"
                  "65=0,500,0,1,2,3,4\r\n66=1,1,1,0,0,0,0\r\n[Char Metrics]\r\n67=1,1,1,0,0,0,0\r\n");
        WriteFile(data.File("Fonts/Block/049.plt"), "PU0,0;\r\nPD0,2000;\r\n\r\n");
        // The glyph for A uses an upper-case extension and a bare line feed, so lookup must ignore
        // case.
        WriteFile(data.File("Fonts/Block/065.PLT"), "PD250,2000;\n");
    }

    // Each program gets the fixture prompt, a pump counter and the data folder with a trailing
    // separator.
    EngravingProgram Program()
    {
        ProgramEnvironment environment;
        environment.prompt = &prompt;
        environment.pumpOne = [this] { ++pumps; };
        environment.dataDir = data.WithSeparator();
        return EngravingProgram(environment);
    }

    // Centre reference at (1.5, 1.0) with height 0.5, in the Block font named with a backslash
    // path.
    TextPlacement Text(const std::string& text) const
    {
        TextPlacement item;
        item.text = text;
        item.x = 1.5;
        item.y = 1.0;
        item.height = 0.5;
        item.xRef = "Middle";
        item.yRef = "Middle";
        item.spindle = "Left";
        item.font = "Fonts\\Block";
        return item;
    }

    TempFolder data;
    ScriptedPrompt prompt;
    int pumps = 0;
};

TEST_F(EngravingProgramTest, StartAndEndOfAPart)
{
    auto program = Program();
    program.AppendStart(2.5, 12.7);
    // The returned 9 is the length of the command plus its line feed.
    EXPECT_EQ(program.AppendCommand("ZO148,0;"), 9);
    program.AppendEnd();
    // AppendStart turns 2.5 into 2500 thousandths and 12.7 into VS12.
    EXPECT_EQ(program.Text(), ";IN;\nZO1006,2500;\nVS12\nZO148,0;\nSP0;\n");
}

TEST_F(EngravingProgramTest, TextIsPlacedScaledAndDrawnFromItsGlyphFiles)
{
    auto program = Program();
    // Scale ZS 4000 is the set height 2000 divided by 0.5. Centring gives x 1.5 - 0.125 = 1.375,
    // written as 1375, and y 1.0 - 0.25 = 0.75, written as 750. Each advance of 500/4000 adds 125
    // thousandths.
    program.EngraveText(Text("1A"), false);   // width (500 + 500) / 4000 = 0.25
    const std::vector<std::string> expected{
        "ZO1008,0;", "ZO1009,0;", "ZO1010,0;", "SP1;ZO1007,1;", "ZS 4000;", "ZO1011,0;", "ZO1000,1375;",
        "ZO1001,750;", "PU0,0;", "PD0,2000;", "ZO1011,125;", "PD250,2000;", "ZO1011,250;", "ZO148,0;",
        "ZO1011,0;"};
    EXPECT_EQ(Lines(program.Text()), expected);
    EXPECT_TRUE(prompt.Shown().empty()) << prompt.ShownTexts().front();
    // Two characters pumped in each of two passes give 4.
    EXPECT_EQ(pumps, 4) << "one message per character in each pass";
}

TEST_F(EngravingProgramTest, TextPlacementTable)
{
    struct Case {
        std::string xRef, yRef, spindle;
        bool pause, millimetres;
        double height;
        std::vector<std::string> wanted;
    };
    const std::vector<Case> cases{
        // Width of "1111" at height 0.5 is 0.5: Middle/Middle at (1.5, 1).
        {"Middle", "Middle", "Left", false, false, 0.5, {"ZO1000,1250;", "ZO1001,750;", "SP1;ZO1007,1;"}},
        {"Left", "Bottom", "Right", false, false, 0.5, {"ZO1000,1500;", "ZO1001,1000;", "SP2;ZO1007,2;"}},
        {"Right", "Top", "Both", true, false, 0.5, {"ZO1000,1000;", "ZO1001,500;", "SP3;ZO1007,3;", "ZO1005,0;"}},
        {"", "", "", false, false, 0.5, {"ZO1000,1000;", "ZO1001,500;", "SP1;ZO1007,1;"}},
        // 2000 x 25.4 = 50800 divided by 5.
        {"Left", "Bottom", "Left", false, true, 5.0, {"ZS 10160;"}},
    };
    for (const auto& c : cases) {
        auto program = Program();
        auto item = Text("1111");
        item.xRef = c.xRef;
        item.yRef = c.yRef;
        item.spindle = c.spindle;
        item.pause = c.pause;
        item.height = c.height;
        program.EngraveText(item, c.millimetres);
        const auto lines = Lines(program.Text());
        for (const auto& line : c.wanted) {
            EXPECT_TRUE(Contains(lines, line)) << c.xRef << "/" << c.yRef << " lacks " << line << "\n" << program.Text();
        }
        // The pause command appears only when the item asks for it.
        EXPECT_EQ(Contains(lines, "ZO1005,0;"), c.pause);
    }
}

TEST_F(EngravingProgramTest, TextErrorsStopWhereThePartSays)
{
    struct Case {
        std::string text, font;
        double height;
        std::string message;
        // lastLine is the final line expected after the failure; for a missing character no
        // spindle or position line must come before it.
        std::string lastLine;   // empty: nothing appended
    };
    const std::vector<Case> cases{
        {"1", "", 0.5, "Invalid FontDir (none specified)", ""},
        {"1", "Fonts/None", 0.5, "Invalid FontDir (no METRICS.FM file)", ""},
        {"1Z", "Fonts/Block", 0.5,
         "ERROR: Specified font does not contain a definition for the character 'Z' (ASCII 90)", "ZO1010,0;"},
        // Only the first section of a name counts.
        {"1C", "Fonts/Block", 0.5,
         "ERROR: Specified font does not contain a definition for the character 'C' (ASCII 67)", "ZO1010,0;"},
        {"1", "Fonts/Block", 0.0, "Invalid letter height specified in TSQ file!", ""},
        {"1", "Fonts/Block", -1.0, "Invalid letter height specified in TSQ file!", ""},
        {"1", "Fonts/Block", 2001.0, "Invalid letter height specified in TSQ file!", ""},
        // B has metrics but no glyph file.
        {"1B", "Fonts/Block", 0.5, "Unable to open file " + data.File("Fonts/Block") + "/066.plt (error 2)",
         "ZO1011,0;"},
    };
    for (const auto& c : cases) {
        ScriptedPrompt local;
        ProgramEnvironment environment;
        environment.prompt = &local;
        environment.dataDir = data.WithSeparator();
        EngravingProgram program(environment);
        auto item = Text(c.text);
        item.font = c.font;
        item.height = c.height;
        program.EngraveText(item, false);
        ASSERT_EQ(local.ShownTexts(), std::vector<std::string>{c.message}) << c.text << " " << c.font;
        const auto lines = Lines(program.Text());
        EXPECT_EQ(lines.empty() ? "" : lines.back(), c.lastLine) << c.message;
        if (c.lastLine == "ZO1010,0;") {
            EXPECT_FALSE(Contains(lines, "SP1;ZO1007,1;")) << "no spindle or position before the missing character";
        }
        if (c.text == "1B") {
            EXPECT_TRUE(Contains(lines, "PD0,2000;")) << "the glyphs before the failure stay";
        }
    }
}

TEST_F(EngravingProgramTest, GraphicPenSelectionsBecomeTheSpindle)
{
    // The plot mixes CRLF and LF endings and holds a blank line, which is not copied; SP followed
    // by a digit is replaced, but SPX is left as it is.
    WriteFile(data.File("Art/LOGO.PLT"), "SP1;PD100,100;\r\n\r\nPU0,0;SP2;PD5,5;SPX;\n");
    struct Case {
        std::string spindle;
        std::string line1, line2;
    };
    const std::vector<Case> cases{
        {"Both", "SP3;PD100,100;", "PU0,0;SP3;PD5,5;SPX;"},
        {"Right", "SP2;PD100,100;", "PU0,0;SP2;PD5,5;SPX;"},
        {"Left", "SP1;PD100,100;", "PU0,0;SP1;PD5,5;SPX;"},
    };
    for (const auto& c : cases) {
        auto program = Program();
        // Width 2.0, position 3.5 and 4.0 with rotation 90. The expected lines show ZS 250,
        // ZO1000,2000 and ZO1001,3500, with the rotation sent in ZO1008.
        GraphicPlacement item{"Art\\logo.plt", false, 2.0, 3.5, 4.0, 90, c.spindle};
        program.EngraveGraphic(item);
        // The expected spindle number is taken from the program's own mapping rather than written
        // out.
        const int n = EngravingProgram::SpindleNumber(c.spindle);
        const std::vector<std::string> expected{"ZO1008,90;", "ZO1009,0;", "ZO1010,0;",
            "SP" + std::to_string(n) + ";ZO1007," + std::to_string(n) + ";", "ZS 250;", "ZO1000,2000;",
            "ZO1001,3500;", c.line1, c.line2, "ZO148,0;"};
        EXPECT_EQ(Lines(program.Text()), expected);
    }
    EXPECT_TRUE(prompt.Shown().empty());
}

TEST_F(EngravingProgramTest, GraphicErrorsAddNothing)
{
    WriteFile(data.File("Art/logo.plt"), "SP1;\n");
    // A missing or empty file name and a height of zero or less each show one message.
    const std::vector<std::pair<GraphicPlacement, std::string>> cases{
        {{"Art/missing.plt", false, 0, 0, 1.0, 0, "Left"}, "Missing Graphic File!"},
        {{"", false, 0, 0, 1.0, 0, "Left"}, "Missing Graphic File!"},
        {{"Art/logo.plt", false, 0, 0, 0.0, 0, "Left"}, "Invalid letter height specified in TSQ file!"},
        {{"Art/logo.plt", false, 0, 0, -2.0, 0, "Left"}, "Invalid letter height specified in TSQ file!"},
    };
    for (const auto& [item, message] : cases) {
        ScriptedPrompt local;
        EngravingProgram program(ProgramEnvironment{&local, {}, data.WithSeparator(), {}});
        program.EngraveGraphic(item);
        EXPECT_EQ(local.ShownTexts(), std::vector<std::string>{message}) << item.file;
        // A rejected graphic appends no commands at all.
        EXPECT_EQ(program.Text(), "");
    }
}

TEST(FontFolderTest, PathsResolveFromTheDataFolderWithBackslashesAndAnyCase)
{
    TempFolder data;
    WriteFile(data.File("Fonts/METRICS.FM"), "x");
    // Backslashes become slashes, an absolute relative part replaces the data folder, and an empty
    // data folder leaves the path as it is.
    EXPECT_EQ(ResolveDataPath("/d/", "Fonts\\Block"), "/d/Fonts/Block");
    EXPECT_EQ(ResolveDataPath("C:\\data\\", "a.plt"), "C:/data/a.plt");
    EXPECT_EQ(ResolveDataPath("/d", "/abs/a.plt"), "/abs/a.plt");
    EXPECT_EQ(ResolveDataPath("", "rel"), "rel");
    EXPECT_EQ(FindFileIgnoringCase(data.File("Fonts"), "Metrics.fm"), data.File("Fonts/METRICS.FM"));
    // Matching ignores case but needs the whole name, so a shorter name or a missing folder gives
    // nullopt.
    EXPECT_EQ(FindFileIgnoringCase(data.File("Fonts"), "Metrics.f"), std::nullopt);
    EXPECT_EQ(FindFileIgnoringCase(data.File("Nowhere"), "Metrics.fm"), std::nullopt);
    EXPECT_EQ(FindPathIgnoringCase(data.WithSeparator(), "Fonts\\metrics.fm"), data.File("Fonts/METRICS.FM"));
}

}  // namespace
}  // namespace serialmark
