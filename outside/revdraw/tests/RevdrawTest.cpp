// Revdraw: which entities a digitized program draws, the DXF file it writes, and the results of ConvertRevdraw.

#include "CDigitizedProgramReader.h"
#include "CDxfR12Writer.h"
#include "Revdraw.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace revdraw;

namespace {

// Builds the text a case's expected string is compared with. Each coordinate is printed through
// CDxfR12Writer::Number. Arc radius and angles are first rounded to six decimals, so a computed
// angle of 89.9999999 prints as 90. Anything that is not a point, line or arc is taken as a
// circle; std::get throws bad_variant_access if it is none of the four.
std::string Describe(const Entity& entity)
{
    auto p = [](const Point3& at) {
        return CDxfR12Writer::Number(at.x) + "," + CDxfR12Writer::Number(at.y) + "," + CDxfR12Writer::Number(at.z);
    };
    if (const auto* point = std::get_if<DrawnPoint>(&entity))
        return "POINT " + p(point->at);
    if (const auto* line = std::get_if<DrawnLine>(&entity))
        return "LINE " + p(line->from) + " " + p(line->to);
    if (const auto* arc = std::get_if<DrawnArc>(&entity)) {
        // Worked example: round(89.9999999 * 1e6) / 1e6 = 90, and 0.49999999 becomes 0.5.
        auto rounded = [](double v) { return CDxfR12Writer::Number(std::round(v * 1e6) / 1e6); };
        return "ARC " + p(arc->center) + " r" + rounded(arc->radius) + " " + rounded(arc->startDegrees) + ".." +
               rounded(arc->endDegrees);
    }
    const auto& circle = std::get<DrawnCircle>(entity);
    return "CIRCLE " + p(circle.center) + " r" + CDxfR12Writer::Number(circle.radius);
}

// Feeds the program to a fresh reader one line at a time, with the newline already stripped by
// getline. It then joins the descriptions of the reader's entities, so a program that draws
// nothing yields the empty string.
std::string Draw(const std::string& program)
{
    CDigitizedProgramReader reader;
    std::istringstream lines(program);
    std::string line;
    while (std::getline(lines, line))
        reader.ReadLine(line);
    std::string shown;
    for (const Entity& entity : reader.Entities())
        shown += (shown.empty() ? "" : "; ") + Describe(entity);
    return shown;
}

// name becomes the test's name, program is the reader's input, and drawn is the Draw output
// expected from it.
struct Case {
    const char* name;
    const char* program;
    const char* drawn;
};

// In the G2 cases the clockwise move from (0,1) to (1,0) is expected as the counterclockwise arc
// 0..90, with its end points swapped. In the negative-R case the centre is (1,1): from there,
// start (1,0) lies at 270° and end (0,1) at 180°.
const Case kCases[] = {
    {"points before any motion", "X1 Y2 Z-0.5\nX3\nY4 Z0\n", "POINT 1,2,-0.5; POINT 3,2,-0.5; POINT 3,4,0"},
    {"a rapid draws nothing", "G0 X5 Y5\nX6\n", ""},
    {"lines are modal and keep Z", "G0 X0 Y0 Z1\nG1 X10\nY5 Z2\n", "LINE 0,0,1 10,0,1; LINE 10,0,1 10,5,2"},
    {"G3 by I and J", "G0 X1 Y0 Z-1\nG3 X0 Y1 I-1 J0\n", "ARC 0,0,-1 r1 0..90"},
    {"G2 by I and J runs clockwise", "G0 X0 Y1\nG2 X1 Y0 I0 J-1\n", "ARC 0,0,0 r1 0..90"},
    {"G3 by R, the smaller arc", "G0 X1 Y0\nG3 X0 Y1 R1\n", "ARC 0,0,0 r1 0..90"},
    {"G3 by negative R, the larger arc", "G0 X1 Y0\nG3 X0 Y1 R-1\n", "ARC 1,1,0 r1 270..180"},
    {"G2 by R", "G0 X0 Y1\nG2 X1 Y0 R1\n", "ARC 0,0,0 r1 0..90"},
    {"a whole turn is a circle", "G0 X2 Y0\nG2 X2 Y0 I-2 J0\n", "CIRCLE 0,0,0 r2"},
    {"arc at the start's Z", "G0 X1 Y0 Z3\nG3 X0 Y1 Z5 I-1\n", "ARC 0,0,3 r1 0..90"},
    {"G91 moves by increments", "G0 X1 Y1\nG91\nG1 X2\nY-1\nG90 X0\n",
     "LINE 1,1,0 3,1,0; LINE 3,1,0 3,0,0; LINE 3,0,0 0,0,0"},
    {"arcs outside XY are lines", "G0 X0 Y0 Z0\nG18 G2 X1 Z1 I1 K0\nG19 G3 Y2 R5\n",
     "LINE 0,0,0 1,0,1; LINE 1,0,1 1,2,1"},
    {"N words, comments and % lines", "%\nN10 G1 X1 (go (right)\nN20 Y1 ; up\n(X9)\n",
     "LINE 0,0,0 1,0,0; LINE 1,0,0 1,1,0"},
    {"other words ignored, lower case read", "g1 x1 F200 S1000 M3 T1\n", "LINE 0,0,0 1,0,0"},
    {"a line that cannot be read is skipped", "G1 X1\nG1 X2 Y\nG1 X3 $\nX4 Y1\n",
     "LINE 0,0,0 1,0,0; LINE 1,0,0 4,1,0"},
    {"number forms", "G1 X1. Y.5 Z+2\nX-.25\n", "LINE 0,0,0 1,0.5,2; LINE 1,0.5,2 -0.25,0.5,2"},
    {"a line that does not move draws nothing", "G1 X0 Y0\nG1 F100\n", ""},
    {"R shorter than half the chord gives a line", "G0 X0 Y0\nG2 X4 Y0 R1\n", "LINE 0,0,0 4,0,0"},
    {"an arc word without I, J or R gives a line", "G0 X0 Y0\nG3 X1 Y1\n", "LINE 0,0,0 1,1,0"},
    {"motion words later never make points", "G0 X0\nG1\nX1\n", "LINE 0,0,0 1,0,0"},
};

class RevdrawReading : public testing::TestWithParam<Case> {};

TEST_P(RevdrawReading, DrawsTheEntitiesOfTheProgram)
{
    EXPECT_EQ(Draw(GetParam().program), GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(Programs, RevdrawReading, testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

TEST(RevdrawNumber, CForm)
{
    // Negative zero and a value as tiny as -1e-12 both print as "0". Small values are written in
    // plain decimals, never in exponent form.
    const std::pair<double, const char*> cases[] = {
        {0, "0"}, {-0.0, "0"}, {1.5, "1.5"}, {-2, "-2"}, {0.000001, "0.000001"}, {1234567.125, "1234567.125"},
        {-1e-12, "0"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(CDxfR12Writer::Number(value), text) << value;
}

// Each test gets its own fresh temporary folder. TearDown first gives the owner full rights again,
// so that remove_all can also delete the read-only "locked" folder made by ResultCodes.
class RevdrawFiles : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "revdraw-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place in the string's buffer, so pattern then holds the
        // created folder's path.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::permissions(m_dir, fs::perms::owner_all, ignored);
        fs::remove_all(m_dir, ignored);
    }
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    void Put(const std::string& name, const std::string& text) const
    {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before ConvertRevdraw opens it.
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        // Binary mode keeps the CRLF line ends that the DXF comparisons look for.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path m_dir;
};

const char* const kSmallProgram =
    "%\n"
    "N1 X0 Y0 Z0\n"
    "N2 X5 Y0 Z-1\n"
    "G0 X10 Y0 Z0\n"
    "G1 X20\n"
    "G3 X10 Y10 I-10 J0\n"
    "G2 X0 Y0 R10\n"
    "G3 X10 Y0 R-5\n"
    "G0 X30 Y0\n"
    "G2 X30 Y0 I5 J0\n"
    "G91 G1 X5 Y5 Z1\n"
    "X-5\n"
    "G90\n"
    "M30\n";

// The output must equal the stored file byte for byte. The count of two entries (part.nc and
// part.dxf) shows that the conversion leaves no other file in the folder.
TEST_F(RevdrawFiles, WritesTheGoldenDrawing)
{
    Put("part.nc", kSmallProgram);
    ASSERT_EQ(ConvertRevdraw(Path("part.nc").c_str(), Path("part.dxf").c_str()), 0);
    EXPECT_EQ(Read(Path("part.dxf")), Read(std::string(REVDRAW_TEST_DATA) + "/small-program.dxf"));
    // Nothing left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 2);
}

// An independent DXF reader finds the same entities (skipped where it is not installed).
TEST_F(RevdrawFiles, AnotherReaderFindsTheSameEntities)
{
    // The distribution's interpreter, which the package serves, before any other on the path.
    const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    // std::system returns nonzero when the interpreter is missing or cannot import ezdxf; the test
    // is then skipped rather than failed.
    if (std::system((python + " -c 'import ezdxf' >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "python3-ezdxf is not installed";
    Put("part.nc", kSmallProgram);
    ASSERT_EQ(ConvertRevdraw(Path("part.nc").c_str(), Path("part.dxf").c_str()), 0);
    // The script requires version AC1009 and layer 0, then compares each entity in order within
    // 1e-6. Its expected list follows kSmallProgram: the two N lines before any motion give
    // points, the G0 moves add nothing, and the G91 pair gives the last two lines.
    Put("check.py",
        "import ezdxf, sys\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "assert doc.dxfversion == 'AC1009', doc.dxfversion\n"
        "out = []\n"
        "for e in doc.modelspace():\n"
        "    assert e.dxf.layer == '0'\n"
        "    t = e.dxftype()\n"
        "    if t == 'POINT': out.append(('POINT', tuple(e.dxf.location)))\n"
        "    elif t == 'LINE': out.append(('LINE', tuple(e.dxf.start) + tuple(e.dxf.end)))\n"
        "    elif t == 'ARC': out.append(('ARC', tuple(e.dxf.center) + (e.dxf.radius, e.dxf.start_angle, "
        "e.dxf.end_angle)))\n"
        "    elif t == 'CIRCLE': out.append(('CIRCLE', tuple(e.dxf.center) + (e.dxf.radius,)))\n"
        "want = [('POINT', (0, 0, 0)), ('POINT', (5, 0, -1)), ('LINE', (10, 0, 0, 20, 0, 0)),\n"
        "        ('ARC', (10, 0, 0, 10, 0, 90)), ('ARC', (0, 10, 0, 10, 270, 0)),\n"
        "        ('ARC', (5, 0, 0, 5, 180, 0)), ('CIRCLE', (35, 0, 0, 5)),\n"
        "        ('LINE', (30, 0, 0, 35, 5, 1)), ('LINE', (35, 5, 1, 30, 5, 1))]\n"
        "assert len(out) == len(want), out\n"
        "for (gt, gv), (wt, wv) in zip(out, want):\n"
        "    assert gt == wt and all(abs(a - b) < 1e-6 for a, b in zip(gv, wv)), (gt, gv, wt, wv)\n");
    // The script's exit status is 0 only when every assertion in it held.
    const std::string command = python + " " + Path("check.py") + " " + Path("part.dxf");
    EXPECT_EQ(std::system(command.c_str()), 0);
}

// Result codes: 0 when written (even with no entities), 2 when the input cannot be read, 3 when
// the output cannot be written, and 6 for a null or empty path.
TEST_F(RevdrawFiles, ResultCodes)
{
    Put("part.nc", "G1 X1\n");
    Put("empty.nc", "");
    fs::create_directory(m_dir / "folder");
    fs::create_directory(m_dir / "locked");
    // With only read and execute rights, no file can be created inside this folder.
    fs::permissions(m_dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    struct Result {
        const char* name;
        const char* in;
        const char* out;
        int result;
    } results[] = {
        {"written", "part.nc", "part.dxf", 0},
        {"written without entities", "empty.nc", "empty.dxf", 0},
        {"missing input", "missing.nc", "x.dxf", 2},
        {"input is a folder", "folder", "y.dxf", 2},
        {"output folder missing", "part.nc", "nowhere/part.dxf", 3},
        {"output is a folder", "part.nc", "folder", 3},
    };
    for (const Result& r : results) {
        EXPECT_EQ(ConvertRevdraw(Path(r.in).c_str(), Path(r.out).c_str()), r.result) << r.name;
    }
    // Root ignores permission bits, so the locked-folder case only holds for other users.
    if (geteuid() != 0) {
        EXPECT_EQ(ConvertRevdraw(Path("part.nc").c_str(), Path("locked/part.dxf").c_str()), 3);
    }
    EXPECT_EQ(ConvertRevdraw(nullptr, Path("a.dxf").c_str()), 6);
    EXPECT_EQ(ConvertRevdraw(Path("part.nc").c_str(), nullptr), 6);
    EXPECT_EQ(ConvertRevdraw("", Path("a.dxf").c_str()), 6);
    EXPECT_EQ(ConvertRevdraw(Path("part.nc").c_str(), ""), 6);
    // The failed attempt to write onto "folder" must leave the directory in place.
    EXPECT_TRUE(fs::is_directory(m_dir / "folder"));
}

// Even an empty drawing gets full sections. Its extents are all zero, and ENTITIES is followed at
// once by ENDSEC and EOF. Group codes are right-aligned in three columns and each line ends in
// CRLF.
TEST_F(RevdrawFiles, ADrawingWithoutEntitiesHasZeroExtents)
{
    Put("empty.nc", "%\n(nothing)\n");
    ASSERT_EQ(ConvertRevdraw(Path("empty.nc").c_str(), Path("empty.dxf").c_str()), 0);
    const std::string dxf = Read(Path("empty.dxf"));
    EXPECT_NE(dxf.find("$EXTMIN\r\n 10\r\n0\r\n 20\r\n0\r\n 30\r\n0\r\n"), std::string::npos) << dxf;
    EXPECT_NE(dxf.find("  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n"), std::string::npos) << dxf;
}

// A successful run leaves none of the old text. A run that fails on its input (code 2) leaves the
// existing drawing untouched.
TEST_F(RevdrawFiles, ReplacesAnOlderDrawingWhole)
{
    Put("part.nc", "G1 X1\n");
    Put("part.dxf", "old drawing");
    ASSERT_EQ(ConvertRevdraw(Path("part.nc").c_str(), Path("part.dxf").c_str()), 0);
    EXPECT_TRUE(Read(Path("part.dxf")).starts_with("  0\r\nSECTION\r\n"));
    EXPECT_EQ(ConvertRevdraw(Path("missing.nc").c_str(), Path("part.dxf").c_str()), 2);
    EXPECT_TRUE(Read(Path("part.dxf")).starts_with("  0\r\nSECTION\r\n"));
}

}  // namespace
