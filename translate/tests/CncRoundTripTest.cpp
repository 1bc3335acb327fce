// The converters' G-code jobs read back: a plot or a drawing converted to a G-code job and to a native job with
// the same project file; the G-code job translated with the preview device draws its cut segments on the native
// job's cut path (the source contours as the converter wrote them), and covers that path. Plots and drawings of
// outside programs are made at run time; a missing program skips its case.

#include "DrawingConverter.h"
#include "PlotConverter.h"
#include "PlotTestSupport.h"
#include "TranslateTestSupport.h"

#include <Registry.h>

#include <gtest/gtest.h>

namespace {

constexpr double kTolerance = 0.001;
constexpr double kCoverTolerance = 0.01;
constexpr int kPenUpColour = 0xC8C8C8;
// The converters' jobs lower the tool with M12 and raise it with M22.
const char* const kMCodes = "[CNC]\r\nMCodeCount=2\r\nMCode00=12-0111\r\nMCode01=22-0100\r\n";
const char* const kPostScript =
    "%!PS\nnewpath 100 100 moveto 200 100 lineto 200 200 lineto closepath stroke\n"
    "newpath 300 300 50 0 360 arc stroke\n"
    "newpath 50 400 moveto 150 500 250 300 350 400 curveto stroke\nshowpage\n";

struct RoundTripCase {
    const char* name;
    char kind;            // 'H' a plot, 'D' a drawing
    const char* source;   // a file of the converters' tests, or the name the command makes
    const char* program;  // the outside program the command needs, or null
    const char* command;  // run in the test's folder, with drawing.ps there
    const char* keys;     // project keys for the converter
};

class CncRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

std::vector<Segment> PreviewCutSegments(const std::string& job, const std::string& project)
{
    RecordingSink geometry, owner;
    {
        CCNCTranslator translator(project.c_str(), 0);
        translator.DoVideo(&geometry, &owner);
        translator.LoadBuffer(job.data(), static_cast<int>(job.size()), 0, static_cast<int>(job.size()));
        long position = -1;
        translator.StepTo(position, true, true);
    }
    std::vector<Segment> cut;
    for (const TranslatorNotify& r : geometry.Records(TranslatorEvent::kSegment)) {
        if (r.colour != kPenUpColour)
            cut.push_back({{r.first[0], r.first[1]}, {r.second[0], r.second[1]}});
    }
    return cut;
}

TEST_P(CncRoundTripTest, PreviewOfTheGCodeJobLiesOnTheSourceContours)
{
    const RoundTripCase& c = GetParam();
    PlotTestFolder folder;
    ASSERT_EQ(platform::RegSetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "CNCExtension", "nc"),
              platform::ERROR_SUCCESS);
    std::string input = std::string(c.source);
    if (c.command != nullptr) {
        if (std::system((std::string("command -v ") + c.program + " >/dev/null 2>&1").c_str()) != 0)
            GTEST_SKIP() << c.program << " is not installed";
        WriteText(folder / "drawing.ps", kPostScript);
        const std::string command = "cd '" + folder.Path() + "' && (" + c.command + ") >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        input = folder / c.source;
    }
    const std::string project = folder / "project.qva";
    WriteText(project, std::string(c.keys) + kMCodes);
    auto convert = [&](const std::string& output) {
        return c.kind == 'H' ? ConvertHPGL(input.c_str(), output.c_str(), project.c_str())
                             : ConvertDXF(input.c_str(), output.c_str(), project.c_str());
    };
    const int nativeResult = convert(folder / "job.tr");
    const int gcodeResult = convert(folder / "job.nc");
    ASSERT_TRUE(nativeResult == 0 || nativeResult == 8) << nativeResult;
    ASSERT_EQ(gcodeResult, nativeResult);

    const std::vector<Segment> source = JobSegments(ReadText(folder / "job.tr"));
    const std::vector<Segment> preview = PreviewCutSegments(ReadText(folder / "job.nc"), project);
    ASSERT_FALSE(source.empty());
    ASSERT_FALSE(preview.empty());
    for (const Segment& s : preview) {
        ASSERT_LE(DistanceToAny(s.first, source), kTolerance) << s.first.first << "," << s.first.second;
        ASSERT_LE(DistanceToAny(s.second, source), kTolerance) << s.second.first << "," << s.second.second;
    }
    // Nothing of the source left out: the ends of its pieces lie on the preview, whose arcs are chords of half
    // a degree (0.001 off the arc at a radius of 100).
    for (const Segment& s : source) {
        ASSERT_LE(DistanceToAny(s.first, preview), kCoverTolerance) << s.first.first << "," << s.first.second;
        ASSERT_LE(DistanceToAny(s.second, preview), kCoverTolerance) << s.second.first << "," << s.second.second;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, CncRoundTripTest,
    ::testing::Values(
        RoundTripCase{"SamplePlot", 'H', PLOT_TEST_DATA "/sample.plt", nullptr, nullptr, ""},
        RoundTripCase{"ShapesPlot", 'H', PLOT_TEST_DATA "/shapes.plt", nullptr, nullptr, ""},
        RoundTripCase{"ShapesPlotLinkedNested", 'H', PLOT_TEST_DATA "/shapes.plt", nullptr, nullptr,
                      "[CADImporter]\r\nLinkContours=1\r\nEmbeddContours=1\r\n"},
        RoundTripCase{"SampleDrawing", 'D', DRAWING_TEST_DATA "/sample.dxf", nullptr, nullptr,
                      "[DXF]\r\nLayers2=Engrave\r\n"},
        RoundTripCase{"BinaryDrawing", 'D', DRAWING_TEST_DATA "/binary-r2018.dxf", nullptr, nullptr, ""},
        RoundTripCase{"PlotutilsPlot", 'H', "plot.hpgl", "plot",
                      "printf '0 0\\n10 10\\n20 5\\n\\n0 5\\n20 15\\n' | graph -T meta > graph.meta && "
                      "plot -T hpgl graph.meta > plot.hpgl",
                      ""},
        RoundTripCase{"GnuplotPlot", 'H', "plot.hpgl", "gnuplot",
                      "gnuplot -e 'set terminal hpgl; set output \"plot.hpgl\"; plot sin(x) with linespoints, cos(x)'",
                      ""},
        RoundTripCase{"PstoeditPlot", 'H', "plot.hpgl", "pstoedit", "pstoedit -f hpgl drawing.ps plot.hpgl", ""},
        RoundTripCase{"PstoeditDrawing", 'D', "drawing.dxf", "pstoedit", "pstoedit -q -f dxf drawing.ps drawing.dxf",
                      ""},
        RoundTripCase{"GnuplotDrawing", 'D', "drawing.dxf", "gnuplot",
                      "gnuplot -e 'set terminal dxf; set output \"drawing.dxf\"; plot sin(x), cos(x) with points'",
                      ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
