// The two HPGL readers cut one plot alike: the plot converter's reader (contours of a job file) and the HPGL
// translator (controller text). Each reader's output is turned into cuts (pen-down paths with their tool and
// depth) by an interpretation of its own here, arcs walked in small steps, and the cuts are compared both ways:
// every point of one reader's cuts lies on a cut of the other with the same tool, the total lengths agree, and
// the statements the one reader refuses are the commands the other refuses. A table of plots and plots made
// from random statements run through both, with and without the project's [Hpgl] keys.

#include "CArcSegment.h"
#include "CContour.h"
#include "CContourList.h"
#include "CErrorLog.h"
#include "CHpglReader.h"
#include "CToolDefinition.h"
#include "CToolList.h"
#include "PlotTestSupport.h"
#include "TranslateTestSupport.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <random>

namespace {

// The translator's text carries three decimals.
constexpr double kTolerance = 0.002;
constexpr double kArcStep = std::numbers::pi / 180.0;

struct Point3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

struct Cut {
    int tool = 0;
    std::vector<Point3> points;
    double length = 0.0;  // exact: lines and arcs as such, not as their steps
};

struct Cuts {
    std::vector<Cut> cuts;
    int refused = 0;
};

double Distance(const Point3& a, const Point3& b)
{
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

// The points of an arc from `start` radians sweeping `sweep` (signed), in steps of at most a degree.
void AddArcPoints(Cut& cut, double cx, double cy, double z, double radius, double start, double sweep)
{
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / kArcStep)));
    for (int i = 1; i <= steps; ++i) {
        const double a = start + sweep * i / steps;
        cut.points.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a), z});
    }
    cut.length += radius * std::fabs(sweep);
}

void AddLine(Cut& cut, const Point3& to)
{
    cut.length += Distance(cut.points.back(), to);
    cut.points.push_back(to);
}

// The plot converter's reader: every contour is a cut of its tool.
Cuts ConverterCuts(const std::string& plot, const char* project)
{
    PlotTestFolder folder;
    const std::string input = folder / "plot.plt";
    WriteText(input, plot);
    CErrorLog log;
    CContourList list;
    CToolList tools;
    CHpglReader reader(&log);
    Cuts result;
    EXPECT_EQ(reader.Init(input.c_str(), project, &list, &tools), 0);
    reader.Translate();
    result.refused = reader.AnomalyCount();
    for (CContour* contour = list.First(); contour; contour = list.Next()) {
        Cut cut;
        cut.tool = contour->tools.empty() ? -1 : contour->tools.front()->toolNumber;
        const CPoint3D start = contour->StartPoint();
        cut.points.push_back({start.x, start.y, start.z});
        for (CGeomElement* e = contour->First(); e; e = contour->Next()) {
            const CPoint3D end = e->EndPoint();
            if (e->GetType() != kGeomArc) {
                AddLine(cut, {end.x, end.y, end.z});
                continue;
            }
            const auto* arc = static_cast<const CArcSegment*>(e);
            double sweep = arc->IsCounterClockwise() ? arc->EndAngle() - arc->StartAngle()
                                                     : arc->StartAngle() - arc->EndAngle();
            if (sweep <= 1e-9)
                sweep += 2 * std::numbers::pi;
            AddArcPoints(cut, arc->Centre().x, arc->Centre().y, arc->Centre().z, arc->Radius(), arc->StartAngle(),
                         arc->IsCounterClockwise() ? sweep : -sweep);
        }
        result.cuts.push_back(std::move(cut));
    }
    return result;
}

// The translator's controller text: a cut runs from a pen down to the pen up or the next tool change; in
// two-dimensional mode it lies at the depth the pen was set to when it came down, in three-dimensional mode at
// the heights of its moves.
Cuts TranslatorCuts(const std::string& plot, const char* project)
{
    RecordingSink sink;
    Cuts result;
    {
        CPlotConverter translator(project);
        translator.SetFailureHandler([&](long, const std::string&) { ++result.refused; });
        translator.DoMotion(nullptr, &sink);
        translator.LoadBuffer(plot.data(), static_cast<int>(plot.size()), 0, static_cast<int>(plot.size()));
        long position = -1;
        translator.StepTo(position, false, true);
    }
    Point3 at;
    bool down = false, threeD = false;
    double depth = 0.0, penDepth = 0.0;
    int tool = 1;
    auto open = [&] { result.cuts.push_back({tool, {at}, 0.0}); };
    for (const std::string& text : sink.texts) {
        const std::vector<std::string> w = Words(text);
        const std::string& verb = w.empty() ? text : w.back();
        if (verb == "AC" && w.size() == 3) {
            at = {Number(w[0]), Number(w[1]), threeD ? at.z : penDepth};
            if (down)
                AddLine(result.cuts.back(), at);
        } else if (verb == "U" && w.size() == 4) {
            at = {Number(w[0]), Number(w[1]), Number(w[2])};
            if (down)
                AddLine(result.cuts.back(), at);
        } else if (verb == "R" && w.size() == 6) {
            const double cx = Number(w[0]), cy = Number(w[1]), r = Number(w[2]);
            const double a0 = Number(w[3]) * std::numbers::pi / 180, a1 = Number(w[4]) * std::numbers::pi / 180;
            if (down)
                AddArcPoints(result.cuts.back(), cx, cy, at.z, r, a0, a1 - a0);
            at = {cx + r * std::cos(a1), cy + r * std::sin(a1), at.z};
        } else if (verb == "PD") {
            down = true;
            penDepth = depth;
            at.z = threeD ? at.z : penDepth;
            open();
        } else if (verb == "PU") {
            down = false;
        } else if (verb == "tool_change") {
            tool = static_cast<int>(Number(w[0]));
            if (down)
                open();
        } else if (verb == "set_pen_depth") {
            depth = Number(w[0]);
        } else if (text == "tarvo_3d\r") {
            threeD = true;
        } else if (text == "tarvo_2d\r") {
            threeD = false;
        }
    }
    return result;
}

double DistanceToCut(const Point3& p, const Cut& cut)
{
    double nearest = Distance(p, cut.points.front());
    for (std::size_t i = 1; i < cut.points.size(); ++i) {
        const Point3& a = cut.points[i - 1];
        const Point3& b = cut.points[i];
        const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
        const double lengthSquared = dx * dx + dy * dy + dz * dz;
        double t = lengthSquared > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy + (p.z - a.z) * dz) / lengthSquared : 0;
        t = std::clamp(t, 0.0, 1.0);
        nearest = std::min(nearest, Distance(p, {a.x + t * dx, a.y + t * dy, a.z + t * dz}));
    }
    return nearest;
}

// Cuts that cut something: a pen down without a move is no cut.
std::vector<Cut> Drawn(const Cuts& cuts)
{
    std::vector<Cut> drawn;
    for (const Cut& cut : cuts.cuts) {
        if (cut.length > 1e-6)
            drawn.push_back(cut);
    }
    return drawn;
}

// The first point of `from` that lies on no cut of `onto` with its tool, described; empty when there is none.
std::string PointOffCuts(const std::vector<Cut>& from, const std::vector<Cut>& onto)
{
    for (const Cut& cut : from) {
        for (const Point3& p : cut.points) {
            double nearest = 1e300;
            for (const Cut& other : onto) {
                if (other.tool == cut.tool)
                    nearest = std::min(nearest, DistanceToCut(p, other));
            }
            if (nearest > kTolerance)
                return fmt::format("tool {} point ({:.4f}, {:.4f}, {:.4f}) is {:.4f} from the other's cuts", cut.tool,
                                   p.x, p.y, p.z, nearest);
        }
    }
    return {};
}

double TotalLength(const std::vector<Cut>& cuts)
{
    double total = 0.0;
    for (const Cut& cut : cuts)
        total += cut.length;
    return total;
}

void ExpectSameCuts(const std::string& plot, const char* project)
{
    SCOPED_TRACE(plot);
    const Cuts converter = ConverterCuts(plot, project);
    const Cuts translator = TranslatorCuts(plot, project);
    const std::vector<Cut> a = Drawn(converter), b = Drawn(translator);
    EXPECT_EQ(a.empty(), b.empty());
    EXPECT_EQ(PointOffCuts(a, b), "") << "the converter cuts where the translator does not";
    EXPECT_EQ(PointOffCuts(b, a), "") << "the translator cuts where the converter does not";
    EXPECT_NEAR(TotalLength(a), TotalLength(b), kTolerance * (1 + static_cast<double>(a.size() + b.size())));
    EXPECT_EQ(converter.refused, translator.refused) << "statements refused by the converter and the translator";
}

struct AgreementCase {
    const char* name;
    const char* plot;
};

class PlotReadersAgreementTest : public ::testing::TestWithParam<AgreementCase> {};

TEST_P(PlotReadersAgreementTest, BothReadersCutThePlotAlike)
{
    ExpectSameCuts(GetParam().plot, nullptr);
    ProjectFile project("[Hpgl]\r\nXYResolution=2000\r\nZResolution=500\r\nPen2=5\r\nPen3=7\r\n");
    ExpectSameCuts(GetParam().plot, project.Path());
    // A project whose keys are missing or unusable gives both readers the same defaults.
    ProjectFile unusable("[Hpgl]\r\nXYResolution=0\r\nZResolution=-4\r\nPen4=-2\r\n");
    ExpectSameCuts(GetParam().plot, unusable.Path());
}

INSTANTIATE_TEST_SUITE_P(
    Plots, PlotReadersAgreementTest,
    ::testing::Values(
        AgreementCase{"Square", "IN;SP1;PU0,0;PD1021,0,1021,1021,0,1021,0,0;PU;"},
        AgreementCase{"BlanksSeparateNumbers", "IN;SP1;PU0,0;PD102 204,306 408;PU;"},
        AgreementCase{"BlanksAroundCommas", "IN;SP1;PU 10 , 20;PD 1021 ,0 , 1021 1021;PU;"},
        AgreementCase{"SignsSeparateNumbers", "IN;SP1;PA0,0;PD1021-1021+2042-500;PU;"},
        AgreementCase{"DecimalsAndPlusSigns", "IN;SP1;PA+10.5,20.25;PD+1021.0,.5,-.5,700.;PU;"},
        AgreementCase{"LoneNumberOfPenDownIsNoStroke", "IN;SP1;PU0,0;PD1021,1021,2042;PU;"},
        AgreementCase{"LoneNumberOfPlotAbsolute", "IN;SP1;PA10,10,20;PD100,100;PU;"},
        AgreementCase{"LoneNumberOfPenUpAndRelative", "IN;SP1;PU500;PD0,0;PR100,100,50;PU;"},
        AgreementCase{"DepthWithoutZResolution", "IN;SP1;ZD-2042;PU0,0;PD1021,0,1021,1021;PU;"},
        // A new depth with the pen down is taken when the pen next comes down: after a PU, around a circle, after
        // a change of tool; a PD while the pen is down does not lower it.
        AgreementCase{"DepthSetWithThePenDown",
                      "IN;SP1;PU0,0;PD1021,0;ZD-2042;PD1021,1021;PU;PD0,1021;ZD-1021;PD;PD0,0;CI300;PD1021,0;"
                      "ZD-500;SP2;PD2042,0;PU;"},
        AgreementCase{"PensWithoutPenKeys", "IN;SP2;PU0,0;PD1021,0;PU;SP3;PD1021,1021;PU;SP9;PD0,0;PU;"},
        AgreementCase{"CircleWithThePenUp", "IN;SP1;PU1021,1021;CI510;PU2042,0;"},
        AgreementCase{"CircleInsideAStroke", "IN;SP1;PU0,0;PD1021,0;CI300;PD1021,1021;PU;"},
        AgreementCase{"CircleOfNoOrNegativeRadius", "IN;SP1;PU500,500;CI0;CI-1;PD600,600;PU;"},
        AgreementCase{"Arcs", "IN;SP1;PU1021,0;PD;AA0,0,90;AR0,-1021,-45;AA0,0,400;PU;"},
        AgreementCase{"ArcOfRadiusZero", "IN;SP1;PU0,0;PD;AA0,0,90;PD1021,0;PU;"},
        AgreementCase{"RelativeMoves", "IN;SP1;PA0,0;PR;PD500,0,0,500,-500,0;PU;"},
        AgreementCase{"ThreeDimensional", "IN;ZZ1;SP1;PU0,0,0;PD1021,0,-1021,1021,1021,-2042;PU;ZZ0;PD0,0;PU;"},
        AgreementCase{"ResolutionsOfThePlot", "IN;ZS2042,1021;SP1;ZD-1021;PU0,0;PD2042,2042;PU;ZS0;PD0,0;PU;"},
        AgreementCase{"EdgesAreNamed", "IN;SP1;PU0,0;EA1021,1021;ER500,500;EW300,0,90;PD1021,0;PU;"},
        AgreementCase{"SpeedsControllersCannotUse", "IN;SP1;VS-5;VS20,2;SF0;PU0,0;PD1021,0;PU;"},
        AgreementCase{"IgnoredAndUnknownCommands", "IN;SP1;PW0.35;LT;XX1;PU0,0;PD1021,0;PU;"},
        AgreementCase{"NumbersThatCannotBeRead", "IN;SP1;PU0,0;PD1e3,5;PD1.2.3,4;PD12345678901234567890,1;PU;"},
        // A command right behind another's numbers, no ";" at all, and number lists over line ends.
        AgreementCase{"CommandRightBehindNumbers", "IN;SP1;PU0,0;PD1021,0PU;PA0,1021;PD1021,1021;PU;SP0;"},
        AgreementCase{"NoSemicolons", "IN SP1 PU0,0 PD1021,0PU PA0,1021\nPD1021,1021\r\nPU SP0"},
        AgreementCase{"NumbersOverLineEnds", "IN;SP1;PU0,0;PD1021,\n0,\n1021,1021;PU;"},
        AgreementCase{"NumbersWithoutACommand", "IN;SP1;PU0,0;PD1021,0;1021,1021;PD0,1021\n5;PU;"}),
    [](const auto& info) { return std::string(info.param.name); });

// How a statement may end: with ";", with nothing (the next command's name follows its numbers), a line end
// of either kind, blanks, or ";" and a line end.
const std::vector<std::string> kTerminators{";", "", "\n", "\r\n", " ", "  ", ";\r\n"};

// Plots of random statements: moves, arcs, circles, pens, depths, with the numbers separated by commas, blanks,
// line ends or the next number's sign, some with a lone last number, each statement ended by one of the
// terminators at random.
std::string RandomPlot(std::mt19937& random)
{
    std::uniform_int_distribution<int> coordinate(-3000, 3000), pen(1, 9), kind(0, 9), separator(0, 4), count(1, 4);
    std::uniform_int_distribution<int> sweep(-350, 350), radius(1, 800), lone(0, 5);
    std::uniform_int_distribution<std::size_t> terminator(0, kTerminators.size() - 1);
    auto numbers = [&](int n) {
        std::string text;
        for (int i = 0; i < n; ++i) {
            const int value = coordinate(random);
            if (i > 0) {
                const int s = separator(random);
                text += s == 0 ? "," : s == 1 ? " " : s == 2 ? ",\n" : s == 3 ? "\r\n" : (value >= 0 ? "+" : "");
            }
            text += std::to_string(value);
        }
        return text;
    };
    std::vector<std::string> statements{"IN", "SP1"};
    for (int statement = 0; statement < 14; ++statement) {
        switch (kind(random)) {
        case 0: case 1: statements.push_back("PD" + numbers(2 * count(random) + (lone(random) == 0 ? 1 : 0))); break;
        case 2: statements.push_back("PU" + numbers(2)); break;
        case 3: statements.push_back("PA" + numbers(2 * count(random))); break;
        case 4: statements.push_back("PR" + numbers(2 * count(random))); break;
        case 5: statements.push_back(fmt::format("AA{},{}", numbers(2), sweep(random))); break;
        case 6: statements.push_back(fmt::format("AR{},{}", numbers(2), sweep(random))); break;
        case 7: statements.push_back(fmt::format("CI{}", radius(random))); break;
        case 8: statements.push_back(fmt::format("SP{}", pen(random))); break;
        // A new depth, with the pen up or down: both take it when the pen next comes down.
        default:
            if (lone(random) < 2)
                statements.push_back("PU");
            statements.push_back(fmt::format("ZD{}", -radius(random)));
            break;
        }
    }
    statements.push_back("PU");
    std::string plot;
    for (const std::string& statement : statements)
        plot += statement + kTerminators[terminator(random)];
    return plot;
}

// Runs a shell command; its output, or nothing when it fails.
std::optional<std::string> CommandOutput(const std::string& command)
{
    std::string text;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    return ::pclose(pipe) == 0 ? std::optional<std::string>(text) : std::nullopt;
}

// A "/" between the numbers of a list separates them as a comma does, as hp2xx reads it: both readers cut each
// plot as its form with commas ("//" still starts a comment, between statements and inside a list alike).
TEST(PlotReadersAgreementProperty, ASlashInANumberListSeparatesAsHp2xxReadsIt)
{
    const std::string withCommas = "IN;SP1;PU0,0;PD1021,0,2042,0,2042,1021,0,1021;PU;";
    const std::vector<std::string> withSlashes{
        "IN;SP1;PU0,0;PD1021,0/2042,0,2042,1021,0,1021;PU;", "IN;SP1;PU0,0;PD1021/0,2042/0/2042/1021/0/1021;PU;",
        "IN;SP1;PU0,0;PD/1021,0,/2042,0,2042,1021 / 0,1021;PU;", "IN;SP1;PU0/0;PD1021,0,2042,0/\n2042,1021,0,1021/;PU;"};
    PlotTestFolder folder;
    for (const std::string& plot : withSlashes) {
        SCOPED_TRACE(plot);
        // What hp2xx draws of it, where hp2xx is at hand: the same as of the commas.
        WriteText(folder / "slashes.plt", plot);
        WriteText(folder / "commas.plt", withCommas);
        const auto hp2xx = [&](const std::string& name) {
            return CommandOutput("hp2xx -q -m hpgl -f - '" + folder / name + "' 2>/dev/null");
        };
        if (const auto commas = hp2xx("commas.plt")) {
            EXPECT_EQ(hp2xx("slashes.plt"), commas);
        }
        for (const auto& cutsOf : {ConverterCuts, TranslatorCuts}) {
            const Cuts slashed = cutsOf(plot, nullptr), commas = cutsOf(withCommas, nullptr);
            EXPECT_EQ(slashed.refused, 0);
            EXPECT_EQ(PointOffCuts(Drawn(slashed), Drawn(commas)), "");
            EXPECT_EQ(PointOffCuts(Drawn(commas), Drawn(slashed)), "");
            EXPECT_NEAR(TotalLength(Drawn(slashed)), TotalLength(Drawn(commas)), kTolerance);
        }
        ExpectSameCuts(plot, nullptr);
    }
}

TEST(PlotReadersAgreementProperty, RandomPlotsCutAlike)
{
    std::mt19937 random(74);
    ProjectFile project("[Hpgl]\r\nXYResolution=1016\r\nZResolution=40\r\nPen1=3\r\nPen5=2\r\n");
    for (int n = 0; n < 80; ++n) {
        const std::string plot = RandomPlot(random);
        ExpectSameCuts(plot, n % 2 == 0 ? nullptr : project.Path());
        if (::testing::Test::HasFailure())
            break;
    }
}

}  // namespace
