// Drawings that programs of this system's platform write (pstoedit, gnuplot, ezdxf) convert, and the job agrees
// with ezdxf's own reading of the same file: every entity it draws lies on the job within its tolerance, the job
// draws nothing the drawing lacks, and every entity it skips has its log line. Where geometry is skipped, or the
// drawing's units are not millimetres, the result is 8 and the log names the skipped kinds with their counts and
// the units; else 0. The drawings are made at run time; a missing program skips its case.

#include "DrawingConverter.h"
#include "PlotTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <optional>
#include <sstream>

namespace {

// A POINT is drawn as a circle of this radius.
constexpr double kPointRadius = 0.01;

const std::string kScripts = DRAWING_TEST_SCRIPTS;

std::string Python()
{
    // Debian's interpreter, which has the python3-ezdxf package.
    return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

bool Succeeds(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Output(const std::string& command)
{
    std::string text;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, n);
        ::pclose(pipe);
    }
    return text;
}

struct OracleEntity {
    char kind = 'S';  // G drawn, P point, S skipped, Z too short to draw
    double tolerance = 0.0;
    std::vector<Point> points;
    std::string skipLine;
    std::string lostName;  // of a skipped entity whose geometry the job lacks
};

struct OracleReading {
    int units = 0;
    std::vector<OracleEntity> entities;
};

OracleReading Oracle(const std::string& drawing)
{
    OracleReading reading;
    std::istringstream in(Output(Python() + " " + kScripts + "/ezdxf_oracle.py '" + drawing + "'"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        if (line[0] == 'U') {
            reading.units = std::stoi(line.substr(2));
            continue;
        }
        OracleEntity entity;
        entity.kind = line[0];
        if (entity.kind == 'S') {
            const std::string rest = line.size() > 2 ? line.substr(2) : "";
            const std::size_t bar = rest.find('|');
            entity.lostName = rest.substr(0, bar);
            entity.skipLine = bar == std::string::npos ? rest : rest.substr(bar + 1);
        } else if (entity.kind != 'Z') {
            std::istringstream numbers(line.substr(2));
            if (entity.kind == 'G')
                numbers >> entity.tolerance;
            else
                entity.tolerance = kPointRadius + 0.001;
            for (double x, y; numbers >> x >> y;)
                entity.points.push_back({x, y});
        }
        reading.entities.push_back(entity);
    }
    return reading;
}

// The lines after the entities' own: the lost kinds with their counts, and units that are not converted.
std::vector<std::string> ExpectedNotes(const OracleReading& reading)
{
    std::map<std::string, int> lost;
    for (const OracleEntity& entity : reading.entities) {
        if (entity.kind == 'S' && !entity.lostName.empty())
            ++lost[entity.lostName];
    }
    std::vector<std::string> notes;
    if (!lost.empty()) {
        std::string summary = "Entities skipped:";
        for (const auto& [name, count] : lost)
            summary += (summary.back() == ':' ? " " : ", ") + name + " " + std::to_string(count);
        notes.push_back(summary);
    }
    static const std::map<int, std::string> kUnitNames{{1, "inches"}, {5, "centimetres"}, {6, "metres"}};
    if (reading.units != 0 && reading.units != 4) {
        const auto name = kUnitNames.find(reading.units);
        notes.push_back("The drawing's units are " + (name == kUnitNames.end() ? "?" : name->second) +
                        " ($INSUNITS " + std::to_string(reading.units) +
                        "), which are not converted: its numbers go into the job as they stand.");
    }
    return notes;
}

class OutsideDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Succeeds(Python() + " -c 'import ezdxf'"))
            GTEST_SKIP() << "python3-ezdxf is not installed: no reading to compare with";
        SetDXFConvertLog(log.c_str());
    }
    void TearDown() override { SetDXFConvertLog(nullptr); }

    // Converts the drawing and compares the job with ezdxf's reading. `tableHeight`: the drawing is mirrored
    // about it (InvertY), and so is ezdxf's reading.
    void ExpectAgreement(const std::string& drawing, std::optional<double> tableHeight = std::nullopt)
    {
        SCOPED_TRACE(drawing);
        std::remove(log.c_str());
        std::string job = folder / "job.tr";
        const std::string project = folder / (tableHeight ? "mirrored.qva" : "empty.qva");
        WriteText(project, tableHeight ? "[CADImporter]\nInvertY=1\n[Machine_Settings]\nYHigh=" +
                                             std::to_string(*tableHeight) + "\n"
                                       : "");
        const int result = ConvertDXF(drawing.c_str(), job.c_str(), project.c_str());
        OracleReading reading = Oracle(drawing);
        for (OracleEntity& entity : reading.entities) {
            for (Point& p : entity.points)
                p.second = tableHeight ? *tableHeight - p.second : p.second;
        }
        const std::vector<OracleEntity>& oracle = reading.entities;
        ASSERT_FALSE(oracle.empty());
        const std::vector<std::string> notes = ExpectedNotes(reading);
        ASSERT_EQ(result, notes.empty() ? 0 : 8) << ReadText(log);
        std::vector<Segment> cut = JobSegments(ReadText(job));
        std::vector<Segment> drawn;
        std::vector<std::string> skipLines;
        for (std::size_t i = 0; i < oracle.size(); ++i) {
            const OracleEntity& entity = oracle[i];
            if (entity.kind == 'S')
                skipLines.push_back(entity.skipLine);
            if (entity.kind == 'S' || entity.kind == 'Z')
                continue;
            for (const Point& p : entity.points)
                ASSERT_LE(DistanceToAny(p, cut), entity.tolerance) << "entity " << i << " at " << p.first << ","
                                                                    << p.second;
            for (std::size_t k = 0; k < entity.points.size(); ++k)
                drawn.push_back({entity.points[k], entity.points[std::min(k + 1, entity.points.size() - 1)]});
        }
        // Nothing drawn that the drawing lacks, such as a chord closing an open outline.
        for (const Segment& s : cut)
            ASSERT_LE(DistanceToAny(s.first, drawn), kPointRadius + 0.011) << s.first.first << "," << s.first.second;
        std::vector<std::string> logged;
        for (const std::string& line : LogMessages(log)) {
            if (line.rfind("Chainor:", 0) != 0)
                logged.push_back(line);
        }
        // The project is empty on purpose, so that every setting has its default; the converter says so first.
        std::vector<std::string> expected;
        if (!tableHeight)
            expected.push_back("The project file " + project + " is empty: every setting has its default.");
        expected.insert(expected.end(), skipLines.begin(), skipLines.end());
        expected.insert(expected.end(), notes.begin(), notes.end());
        if (!notes.empty())
            expected.push_back("Anomalies detected while parsing the file:" + drawing);
        EXPECT_EQ(logged, expected);
        ExpectArcsStartWhereTheToolStands(ReadText(job));
    }

    // The controller cuts an arc from where the tool stands: an arc whose start angle lies elsewhere on its circle
    // is cut short (a whole turn begun at 270 degrees but written from 0 loses a quarter of it).
    static void ExpectArcsStartWhereTheToolStands(const std::string& job)
    {
        std::istringstream in(job);
        Point at{0, 0};
        for (std::string line; std::getline(in, line);) {
            const std::vector<std::string> w = Words(line);
            if (w.size() == 3 && w[2] == "AC") {
                at = {Number(w[0]), Number(w[1])};
            } else if (w.size() == 6 && w[5] == "R") {
                const double cx = Number(w[0]), cy = Number(w[1]), r = Number(w[2]);
                const double a0 = Number(w[3]) * std::numbers::pi / 180, a1 = Number(w[4]) * std::numbers::pi / 180;
                EXPECT_LE(std::hypot(cx + r * std::cos(a0) - at.first, cy + r * std::sin(a0) - at.second), 0.001)
                    << line << " starts away from the tool at " << at.first << "," << at.second;
                at = {cx + r * std::cos(a1), cy + r * std::sin(a1)};
            }
        }
    }

    PlotTestFolder folder;
    std::string log = folder / "session.log";
};

const char* kPostScript =
    "%!PS\n"
    "newpath 100 100 moveto 200 100 lineto 200 180 lineto 100 180 lineto closepath stroke\n"
    "newpath 50 300 moveto 120 400 200 250 300 320 curveto stroke\n"
    "newpath 300 50 moveto 350 80 lineto 400 50 lineto stroke\n"
    "newpath 400 400 40 0 360 arc closepath stroke\n"
    "showpage\n";

class PstoeditTest : public OutsideDrawingTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PstoeditTest, DrawingAgreesWithEzdxf)
{
    if (!Succeeds("command -v pstoedit"))
        GTEST_SKIP() << "pstoedit is not installed";
    WriteText(folder / "drawing.ps", kPostScript);
    std::string drawing = folder / "drawing.dxf";
    ASSERT_TRUE(Succeeds(std::string("pstoedit -q -f '") + GetParam() + "' '" + folder / "drawing.ps" + "' '" +
                         drawing + "'"));
    ExpectAgreement(drawing);
}

INSTANTIATE_TEST_SUITE_P(Formats, PstoeditTest,
                         ::testing::Values("dxf", "dxf:-polyaslines", "dxf_14", "dxf_s:-splineaspolyline"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST_F(OutsideDrawingTest, GnuplotGraphAgreesWithEzdxf)
{
    if (!Succeeds("command -v gnuplot"))
        GTEST_SKIP() << "gnuplot is not installed";
    std::string drawing = folder / "graph.dxf";
    ASSERT_TRUE(Succeeds("gnuplot -e \"set terminal dxf; set output '" + drawing +
                         "'; plot sin(x) title 'sine', cos(x) title 'cosine'\""));
    ExpectAgreement(drawing);
}

// Whole turns written as ARCs from every start angle CAD programs use (0 to 360, 90 to 450, -90 to 270, ...), and
// circles: mirrored about the table height as the job host asks (InvertY), each is still cut whole, from where
// its contour is entered, as ezdxf's reading mirrored.
TEST_F(OutsideDrawingTest, MirroredWholeTurnsAgreeWithEzdxfMirrored)
{
    const std::string drawing = folder / "turns.dxf";
    ASSERT_TRUE(Succeeds(Python() + " -c \"import ezdxf\n"
                                    "d = ezdxf.new('R2000'); m = d.modelspace()\n"
                                    "for k, start in enumerate([0, 30, 90, 135, 180, 225, 270, 315, -90, -45, 359.5]):\n"
                                    "    m.add_arc((10 * k, 5 * (k % 3)), 2 + k % 2, start, start + 360)\n"
                                    "m.add_circle((0, 30), 2)\n"
                                    "d.saveas('" + drawing + "')\""));
    ExpectAgreement(drawing, 500.0);
    ExpectAgreement(drawing);
}

TEST_F(OutsideDrawingTest, EzdxfDrawingsOfEveryVersionAgree)
{
    std::istringstream files(Output(Python() + " " + kScripts + "/ezdxf_drawings.py '" + folder.Path() + "'"));
    int count = 0;
    for (std::string drawing; std::getline(files, drawing); ++count)
        ExpectAgreement(drawing);
    EXPECT_EQ(count, 5);
}

}  // namespace
