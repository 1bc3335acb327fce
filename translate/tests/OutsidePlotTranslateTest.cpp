// Plots written by other programs (plotutils, gnuplot, pstoedit), translated to controller text, draw the same
// pen-down strokes as the plot converter's job of the same file; their preview segments lie on those strokes.
// The plots are made at run time; a missing program skips its case.

#include "PlotConverter.h"
#include "PlotTestSupport.h"
#include "TranslateTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

// Both the per-point comparisons and the distance of preview ends from strokes use this one
// tolerance, in the units of the translated texts.
constexpr double kTolerance = 0.001;

bool HaveProgram(const std::string& name)
{
    // Each PATH folder is tried for an executable with that name; without PATH set, /usr/bin and
    // /bin are searched.
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (::access((folder + "/" + name).c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

// Pen-down strokes of the translator's texts; a tool change with the pen down starts a new stroke, as the
// converter splits strokes at a pen change. Strokes that never leave their first point are specks.
std::vector<JobStroke> TranslatedStrokes(const std::vector<std::string>& texts)
{
    std::vector<JobStroke> strokes;
    std::pair<double, double> at{0.0, 0.0};
    bool down = false;
    // Until a tool_change text arrives, strokes are counted as tool 1.
    int tool = 1;
    // A new stroke begins at the current point with the current tool, so its first point is where
    // the pen went down.
    auto open = [&] { strokes.push_back({tool, {at}}); };
    for (const std::string& text : texts) {
        const std::vector<std::string> w = Words(text);
        if (w.size() == 3 && w[2] == "AC") {
            at = {Number(w[0]), Number(w[1])};
            // A move to the point the stroke already ends at adds nothing, so repeated AC texts
            // cannot lengthen a stroke.
            if (down && strokes.back().points.back() != at)
                strokes.back().points.push_back(at);
        } else if (w.size() == 2 && w[1] == "PD") {
            down = true;
            open();
        } else if (w.size() == 2 && w[1] == "PU") {
            down = false;
        } else if (w.size() == 2 && w[1] == "tool_change") {
            tool = static_cast<int>(Number(w[0]));
            if (down)
                open();
        }
    }
    std::vector<JobStroke> drawn;
    // Strokes with one point are the specks and are dropped, as they draw nothing to compare.
    for (JobStroke& stroke : strokes) {
        if (stroke.points.size() >= 2)
            drawn.push_back(std::move(stroke));
    }
    return drawn;
}

// True when the point is within kTolerance of any segment of any stroke; strokes with one point
// have no segment and never match.
bool LiesOnStrokes(double x, double y, const std::vector<JobStroke>& strokes)
{
    for (const JobStroke& stroke : strokes) {
        for (std::size_t i = 0; i + 1 < stroke.points.size(); ++i) {
            if (DistanceToSegment({x, y}, {stroke.points[i], stroke.points[i + 1]}) <= kTolerance)
                return true;
        }
    }
    return false;
}

// name becomes the test's suffix, and program is the executable that HaveProgram checks before the
// case runs.
struct OutsideCase {
    const char* name;
    const char* program;
    const char* command;  // makes "plot.hpgl" in the current folder
};

class OutsidePlotTranslateTest : public ::testing::TestWithParam<OutsideCase> {};

TEST_P(OutsidePlotTranslateTest, TranslationDrawsTheConvertersStrokes)
{
    const OutsideCase& c = GetParam();
    if (!HaveProgram(c.program))
        GTEST_SKIP() << c.program << " is not installed";
    PlotTestFolder folder;
    // Every case gets the same PostScript drawing, though only the pstoedit command reads it.
    WriteText(folder / "drawing.ps",
              "%!PS\nnewpath 100 100 moveto 200 100 lineto 200 200 lineto closepath stroke\n"
              "newpath 300 300 50 0 360 arc stroke\n"
              "newpath 50 400 moveto 150 500 250 300 350 400 curveto stroke\nshowpage\n");
    // The programs' output is thrown away; only their exit status and the plot.hpgl they leave
    // count.
    std::string command = "cd '" + folder.Path() + "' && (" + c.command + ") >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string plot = ReadText(folder / "plot.hpgl");
    const std::string project = folder / "project.qva";
    // The two readers' pen defaults differ: the project names every pen's tool for both.
    std::string keys = "[Hpgl]\r\nXYResolution=1021.0\r\n";
    // Pens 1 to 8 are mapped to tools 1 to 8, so both readers give each stroke the same tool.
    for (int pen = 1; pen <= 8; ++pen)
        keys += "Pen" + std::to_string(pen) + "=" + std::to_string(pen) + "\r\n";
    WriteText(project, keys);

    const std::string input = folder / "plot.hpgl";
    const std::string output = folder / "job.tr";
    int result = ConvertHPGL(input.c_str(), output.c_str(), project.c_str());
    // Either result code is accepted; any other stops the case.
    ASSERT_TRUE(result == 0 || result == 8) << result;
    bool arcSeen = false;
    std::vector<JobStroke> job = ReadNativeStrokes(ReadText(output), arcSeen);
    ASSERT_FALSE(job.empty());

    std::vector<JobStroke> translated = TranslatedStrokes(MotionTexts(plot, project.c_str()));
    // Both sides must give the same strokes in the same order, each with the same tool and the
    // same points within kTolerance.
    ASSERT_EQ(translated.size(), job.size());
    for (std::size_t s = 0; s < job.size(); ++s) {
        EXPECT_EQ(translated[s].tool, job[s].tool) << "stroke " << s;
        ASSERT_EQ(translated[s].points.size(), job[s].points.size()) << "stroke " << s;
        for (std::size_t p = 0; p < job[s].points.size(); ++p) {
            EXPECT_NEAR(translated[s].points[p].first, job[s].points[p].first, kTolerance) << s << "/" << p;
            EXPECT_NEAR(translated[s].points[p].second, job[s].points[p].second, kTolerance) << s << "/" << p;
        }
    }

    RecordingSink geometry, owner;
    {
        CPlotConverter translator(project.c_str());
        translator.DoVideo(&geometry, &owner);
        translator.LoadBuffer(plot.data(), static_cast<int>(plot.size()), 0, static_cast<int>(plot.size()));
        long position = -1;
        translator.StepTo(position, true, true);
    }
    std::size_t drawn = 0;
    for (const TranslatorNotify& segment : geometry.Records(TranslatorEvent::kSegment)) {
        // Segments coloured C8C8C8 are pen-up travel, as in the command test, where the move
        // before PD has that colour; only drawn segments must lie on the converter's strokes.
        if (segment.colour == 0xC8C8C8)
            continue;
        ++drawn;
        EXPECT_TRUE(LiesOnStrokes(segment.first[0], segment.first[1], job)) << segment.first[0] << " " << segment.first[1];
        EXPECT_TRUE(LiesOnStrokes(segment.second[0], segment.second[1], job))
            << segment.second[0] << " " << segment.second[1];
    }
    // At least one segment must be drawn, so an empty preview cannot pass.
    EXPECT_GT(drawn, 0u);
}

// Each command must leave plot.hpgl in the test's folder; plotutils draws its points with graph
// and then turns the metafile into HPGL with plot.
INSTANTIATE_TEST_SUITE_P(
    Programs, OutsidePlotTranslateTest,
    ::testing::Values(
        OutsideCase{"Plotutils", "plot",
                    "printf '0 0\\n10 10\\n20 5\\n\\n0 5\\n20 15\\n' | graph -T meta > graph.meta && "
                    "plot -T hpgl graph.meta > plot.hpgl"},
        OutsideCase{"Gnuplot", "gnuplot",
                    "gnuplot -e 'set terminal hpgl; set output \"plot.hpgl\"; "
                    "plot sin(x) with linespoints, cos(x)'"},
        OutsideCase{"Pstoedit", "pstoedit", "pstoedit -f hpgl drawing.ps plot.hpgl"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
