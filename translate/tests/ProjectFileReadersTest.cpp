// Every program that reads a project file reads the same values from it, however the file was kept by hand:
// the project editor's reading (which WorkHost's shares), the plot converter's job and the translator's texts
// for the same plot are compared over a table of files, and with the value each file plainly means.
#include "CIniFile.h"
#include "PlotConverter.h"
#include "PlotTestSupport.h"
#include "ProjectFileParams.h"
#include "TranslateTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct ReadingCase {
    const char* name;
    const char* text;  // a project holding pen 1's tool and the plot resolution
    int pen1;
    double xyResolution;
};

const ReadingCase kCases[] = {
    {"plain, CR LF", "[Hpgl]\r\nPen1=7\r\nXYResolution=2000.0\r\n", 7, 2000},
    {"LF", "[Hpgl]\nPen1=7\nXYResolution=2000.0\n", 7, 2000},
    {"CR alone", "[Hpgl]\rPen1=7\rXYResolution=2000.0\r", 7, 2000},
    {"byte-order mark", "\xEF\xBB\xBF[Hpgl]\r\nPen1=7\r\nXYResolution=2000.0\r\n", 7, 2000},
    {"section twice: the last", "[Hpgl]\r\nPen1=3\r\nXYResolution=500\r\n[HPGL]\r\nPen1=7\r\nXYResolution=2000\r\n", 7,
     2000},
    {"key only in the first copy", "[Hpgl]\r\nXYResolution=2000\r\n[HPGL]\r\nPen1=7\r\n", 7, 2000},
    {"key twice in a section: the first", "[Hpgl]\r\nPen1=7\r\nPen1=3\r\nXYResolution=2000\r\n", 7, 2000},
    {"comment after the section name", "[Hpgl] ; pen table\r\nPen1=7\r\nXYResolution=2000\r\n", 7, 2000},
    {"comment after the values", "[Hpgl]\r\nPen1 = 7 ; seven\r\nXYResolution = 2000 ; plotter units\r\n", 7, 2000},
    {"quoted values", "[Hpgl]\r\nPen1=\"7\"\r\nXYResolution='2000'\r\n", 7, 2000},
    {"comment lines", "# machine 4\r\n[Hpgl]\r\n# the engraver\r\nPen1=7\r\nXYResolution=2000\r\n", 7, 2000},
};

constexpr const char* kPlot = "IN;SP1;PU0,0;PD4000,2000;PU;";

// The translator's tool for the first pen-down and the point it draws to.
void TranslatorReading(const std::vector<std::string>& texts, int& tool, std::pair<double, double>& end)
{
    tool = 0;
    for (const std::string& text : texts) {
        const std::vector<std::string> w = Words(text);
        if (w.size() == 2 && w[1] == "tool_change" && tool == 0)
            tool = static_cast<int>(Number(w[0]));
        else if (w.size() == 3 && w[2] == "AC")
            end = {Number(w[0]), Number(w[1])};
    }
}

TEST(ProjectFileReadersTest, EveryReaderTakesTheSameValuesFromAHandKeptFile)
{
    for (const ReadingCase& c : kCases) {
        SCOPED_TRACE(c.name);
        PlotTestFolder folder;
        const std::string project = folder / "project.qva";
        WriteText(project, c.text);
        WriteText(folder / "plot.plt", kPlot);

        CIniFile ini;
        ASSERT_TRUE(ini.Load(project));
        ProjectFileParams editor;
        editor.Read(ini);
        EXPECT_EQ(editor.pens[0], c.pen1) << "the project editor";
        EXPECT_DOUBLE_EQ(editor.xyResolution, c.xyResolution) << "the project editor";

        const std::string input = folder / "plot.plt";
        const std::string output = folder / "job.tr";
        ASSERT_EQ(ConvertHPGL(input.c_str(), output.c_str(), project.c_str()), 0);
        bool arcSeen = false;
        const std::vector<JobStroke> job = ReadNativeStrokes(ReadText(output), arcSeen);
        ASSERT_EQ(job.size(), 1u) << ReadText(output);
        EXPECT_EQ(job[0].tool, c.pen1) << "the plot converter";
        EXPECT_NEAR(job[0].points.back().first, 4000 / c.xyResolution, 1e-6) << "the plot converter";
        EXPECT_NEAR(job[0].points.back().second, 2000 / c.xyResolution, 1e-6) << "the plot converter";

        int tool = 0;
        std::pair<double, double> end{-1, -1};
        TranslatorReading(MotionTexts(kPlot, project.c_str()), tool, end);
        EXPECT_EQ(tool, c.pen1) << "the translator";
        EXPECT_NEAR(end.first, job[0].points.back().first, 1e-6) << "the translator";
        EXPECT_NEAR(end.second, job[0].points.back().second, 1e-6) << "the translator";
    }
}

// A project named without a folder is the file of that name in the suite's data folder, for the plot settings as
// for the rest of what the translator reads.
TEST(ProjectFileReadersTest, TheTranslatorFindsABareProjectNameInTheDataFolder)
{
    PlotTestFolder home;
    const char* oldHome = std::getenv("CNCSUITE_HOME");
    const std::string keptHome = oldHome ? oldHome : "";
    ::setenv("CNCSUITE_HOME", home.Path().c_str(), 1);
    WriteText(home / "shop.qva", "[Hpgl]\r\nPen1=7\r\nXYResolution=2000.0\r\n");
    int tool = 0;
    std::pair<double, double> end{-1, -1};
    TranslatorReading(MotionTexts(kPlot, "shop.qva"), tool, end);
    if (oldHome)
        ::setenv("CNCSUITE_HOME", keptHome.c_str(), 1);
    else
        ::unsetenv("CNCSUITE_HOME");
    EXPECT_EQ(tool, 7);
    EXPECT_NEAR(end.first, 4000 / 2000.0, 1e-6);
    EXPECT_NEAR(end.second, 2000 / 2000.0, 1e-6);
}

}  // namespace
