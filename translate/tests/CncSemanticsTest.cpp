// Small programs in common G-code, and what a machine does with them worked out by hand from the words' usual
// meaning: the end points, arc centres, directions and feeds that the controller texts must give, in order.

#include "PlotTestSupport.h"
#include "TranslateTestSupport.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>
#include <sstream>
#include <vector>

namespace {

constexpr double kTolerance = 0.001;
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
const std::string kData = TRANSLATE_TEST_DATA;

// One motion as a machine runs it: rapid (G00), cut (G01), clockwise (G02) or counter-clockwise (G03) arc.
struct Motion {
    std::string kind;
    double end[3];
    double centre[2];  // arcs
    double sweep;      // arcs, degrees: negative clockwise
    double feed;       // per minute; kNone where it does not matter
};

// The motions the controller texts command: AC and U moves in the mode of the last slew_mode or
// machine_mode, R arcs and XY ahelic helices, each with the feed of the last FM.
std::vector<Motion> MotionsOf(const std::vector<std::string>& texts)
{
    std::vector<Motion> motions;
    std::string mode = "G00";
    double at[3] = {0.0, 0.0, 0.0};
    double feed = kNone;
    auto arc = [&](double cx, double cy, double radius, double from, double to, double z) {
        Motion m{to < from ? "G02" : "G03", {}, {cx, cy}, to - from, feed};
        at[0] = cx + radius * std::cos(to * std::numbers::pi / 180.0);
        at[1] = cy + radius * std::sin(to * std::numbers::pi / 180.0);
        at[2] = z;
        std::copy(at, at + 3, m.end);
        motions.push_back(m);
    };
    for (const std::string& text : texts) {
        std::istringstream in(text);
        std::vector<std::string> w;
        for (std::string word; in >> word;)
            w.push_back(word);
        if (w.empty())
            continue;
        const std::string& name = w.back();
        if (name == "slew_mode") {
            mode = "G00";
        } else if (name == "machine_mode") {
            mode = "G01";
        } else if (name == "FM" && w.size() == 2) {
            feed = Number(w[0]);
        } else if ((name == "AC" && w.size() == 3) || (name == "U" && w.size() == 4)) {
            at[0] = Number(w[0]);
            at[1] = Number(w[1]);
            if (name == "U")
                at[2] = Number(w[2]);
            motions.push_back({mode, {at[0], at[1], at[2]}, {0, 0}, 0, feed});
        } else if (name == "R" && w.size() == 6) {
            arc(Number(w[0]), Number(w[1]), Number(w[2]), Number(w[3]), Number(w[4]), at[2]);
        } else if (name == "ahelic" && w.size() == 9 && w[6] == "2") {
            arc(Number(w[0]), Number(w[1]), Number(w[3]), Number(w[4]), Number(w[5]), Number(w[7]));
        }
    }
    return motions;
}

struct ProgramCase {
    const char* name;
    const char* file;
    std::vector<Motion> motions;
};

class CncSemanticsTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(CncSemanticsTest, MachineDoesWhatTheProgramSays)
{
    const ProgramCase& c = GetParam();
    std::ifstream file(kData + "/" + c.file, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const std::vector<Motion> actual = MotionsOf(CncMotionTexts(bytes.str()));
    ASSERT_EQ(actual.size(), c.motions.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const Motion& want = c.motions[i];
        const Motion& got = actual[i];
        SCOPED_TRACE("motion " + std::to_string(i + 1));
        EXPECT_EQ(got.kind, want.kind);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(got.end[axis], want.end[axis], kTolerance) << "axis " << axis;
        if (want.kind == "G02" || want.kind == "G03") {
            EXPECT_NEAR(got.centre[0], want.centre[0], kTolerance);
            EXPECT_NEAR(got.centre[1], want.centre[1], kTolerance);
            EXPECT_NEAR(got.sweep, want.sweep, kTolerance);
        }
        if (!std::isnan(want.feed)) {
            EXPECT_NEAR(got.feed, want.feed, kTolerance);
        }
    }
}

Motion Rapid(double x, double y, double z) { return {"G00", {x, y, z}, {0, 0}, 0, kNone}; }
Motion Cut(double x, double y, double z, double feed = kNone) { return {"G01", {x, y, z}, {0, 0}, 0, feed}; }
Motion Arc(const char* kind, double x, double y, double z, double cx, double cy, double sweep, double feed = kNone)
{
    return {kind, {x, y, z}, {cx, cy}, sweep, feed};
}

INSTANTIATE_TEST_SUITE_P(
    Programs, CncSemanticsTest,
    ::testing::Values(
        // Rapid and cutting moves in X, Y and Z, feeds on X and Y moves, continuation lines, N words; nothing
        // after M02.
        ProgramCase{"Moves", "moves.nc",
                    {Rapid(10, 5, 0), Rapid(10, 5, 2), Cut(10, 5, -1), Cut(20, 5, -1, 300), Cut(20, 15, -1, 300),
                     Cut(10, 15, -1, 150), Rapid(10, 15, 5), Rapid(0, 0, 5)}},
        ProgramCase{"IncrementalAndBack", "incremental.nc",
                    {Rapid(1, 1, 0), Cut(3, 1, 0, 100), Cut(3, 4, 0, 100), Cut(2, 3, 0, 100), Rapid(2, 3, 2),
                     Cut(0, 0, 0, 100)}},
        // Centres relative to the start in each quadrant, then a half and a full circle.
        ProgramCase{"RelativeCentres", "arcs.nc",
                    {Rapid(0, 0, 0), Arc("G02", 2, 0, 0, 1, -1, -90, 120), Arc("G02", 2, 2, 0, 3, 1, -90, 120),
                     Arc("G03", 0, 2, 0, 1, 1, 90, 120), Arc("G02", -2, 2, 0, -1, 3, -90, 120),
                     Arc("G03", 2, 2, 0, 0, 2, 180, 120), Arc("G02", 2, 2, 0, 0, 2, -360, 120)}},
        // G75 as G90.1: absolute centres; a centre word left out is the current coordinate.
        ProgramCase{"AbsoluteCentres", "absolute-centres.nc",
                    {Rapid(10, 0, 0), Arc("G03", 0, 10, 0, 0, 0, 90, 50), Arc("G02", 10, 20, 0, 10, 10, -90, 50),
                     Arc("G03", 10, 0, 0, 10, 10, 180, 50)}},
        ProgramCase{"HelixInG17", "helix.nc",
                    {Rapid(10, 0, 0), Arc("G03", 0, 10, -2, 0, 0, 90, 120), Arc("G02", 10, 0, 0, 0, 0, -90, 120)}},
        // G92 X0 Y0 Z0 at (10, 10, 5): absolute moves that give X, Y and Z, and a helix, land 10, 10, 5 on.
        ProgramCase{"WorkOffset", "work-offset.nc",
                    {Rapid(10, 10, 5), Cut(15, 10, 4, 100), Arc("G03", 5, 10, 3, 10, 10, 180, 100),
                     Rapid(10, 10, 10)}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// Arcs of a hair's sweep, around the point where the text's three decimals no longer tell the angles apart:
// G02 and G03, plain arcs and helices in each plane, starts round the circle, numbers of 3, 4 and 6 decimals,
// small and large radii. Equal angles in an arc's text are a whole circle to the controller, so no text may
// give them unless the program's end is its start (the dialect's full circle); and the last text leaves the tool
// at the programmed end.
TEST(CncArcSweepTest, AnArcTooShortForTheTextsAnglesGoesStraightAndOnlyAFullCircleHasEqualAngles)
{
    constexpr double kDegree = std::numbers::pi / 180.0;
    struct Plane {
        int g;
        int u, v, w;
        char uLetter, vLetter;
    };
    const Plane planes[] = {{17, 0, 1, 2, 'I', 'J'}, {18, 0, 2, 1, 'I', 'K'}, {19, 2, 1, 0, 'K', 'J'}};
    const char axisLetters[3] = {'X', 'Y', 'Z'};
    int cases = 0, straight = 0;
    for (const Plane& plane : planes) {
        for (const bool helix : {false, true}) {
            if (!helix && plane.g != 17)
                continue;  // an arc without Z is an arc in XY whatever the plane
            for (const int direction : {-1, 1}) {
                for (const double startAngle : {0.0, 30.0, 90.0, 135.0, 180.0, 247.5, 270.0, 359.9997}) {
                    for (const double sweep : {0.0, 0.0001, 0.0003, 0.0005, 0.0007, 0.001, 0.0015, 0.0025, 0.01}) {
                        for (const int decimals : {3, 4, 6}) {
                            for (const double radius : {5.0, 480.0}) {
                                const auto written = [decimals](double value) {
                                    return fmt::format("{:.{}f}", value, decimals);
                                };
                                std::array<double, 3> centre{12.5, -7.25, 3.0};
                                std::array<double, 3> start = centre, end = centre;
                                start[plane.u] += radius * std::cos(startAngle * kDegree);
                                start[plane.v] += radius * std::sin(startAngle * kDegree);
                                const double endAngle = startAngle + direction * sweep;
                                end[plane.u] += radius * std::cos(endAngle * kDegree);
                                end[plane.v] += radius * std::sin(endAngle * kDegree);
                                end[plane.w] = helix ? start[plane.w] - 1.5 : start[plane.w];
                                // The numbers as the program gives them, and what they make.
                                std::array<std::string, 3> startText, endText;
                                for (int axis = 0; axis < 3; ++axis) {
                                    startText[axis] = written(start[axis]);
                                    endText[axis] = written(end[axis]);
                                    start[axis] = Number(startText[axis]);
                                    end[axis] = Number(endText[axis]);
                                }
                                const std::string centreU = written(centre[plane.u] - start[plane.u]);
                                const std::string centreV = written(centre[plane.v] - start[plane.v]);
                                std::string arc = direction < 0 ? "G02" : "G03";
                                for (int axis = 0; axis < 3; ++axis) {
                                    if (axis != 2 || helix)
                                        arc += fmt::format(" {}{}", axisLetters[axis], endText[axis]);
                                }
                                arc += fmt::format(" {}{} {}{}", plane.uLetter, centreU, plane.vLetter, centreV);
                                const std::string job =
                                    fmt::format("M90\nG{}\nG00 X{} Y{} Z{}\n{}\nM02\n", plane.g, startText[0],
                                                startText[1], startText[2], arc);
                                const CncRun run = RunCncJob(job);
                                const std::string what = job;
                                ++cases;
                                ASSERT_TRUE(run.failures.empty()) << what << run.failures[0].reason;
                                const bool fullCircle =
                                    startText[plane.u] == endText[plane.u] && startText[plane.v] == endText[plane.v];
                                // The last motion text: "x y AC", "x y z U", "cx cy r from to R" or
                                // "cx cy cz r from to plane depth ahelic".
                                std::vector<std::string> w;
                                for (const std::string& text : run.texts) {
                                    std::istringstream words(text);
                                    std::vector<std::string> these{std::istream_iterator<std::string>(words), {}};
                                    if (!these.empty() && (these.back() == "AC" || these.back() == "U" ||
                                                           these.back() == "R" || these.back() == "ahelic"))
                                        w = these;
                                }
                                ASSERT_FALSE(w.empty()) << what;
                                std::array<double, 3> reached = start;
                                double tolerance = 0.0011;
                                if (w.back() == "R" || w.back() == "ahelic") {
                                    const bool isHelix = w.back() == "ahelic";
                                    const std::size_t at = isHelix ? 4 : 3;
                                    const double from = Number(w[at]), to = Number(w[at + 1]);
                                    EXPECT_TRUE(from != to || fullCircle) << what << "sends " << w[at] << " " << w[at + 1];
                                    if (fullCircle) {
                                        EXPECT_NEAR(std::fabs(to - from), 360.0, 0.001) << what;
                                    }
                                    const double r = Number(w[at - 1]);
                                    const int u = isHelix ? plane.u : 0, v = isHelix ? plane.v : 1;
                                    const double cu = Number(w[u]), cv = isHelix ? Number(w[v]) : Number(w[1]);
                                    reached[u] = cu + r * std::cos(to * kDegree);
                                    reached[v] = cv + r * std::sin(to * kDegree);
                                    if (isHelix)
                                        reached[plane.w] = Number(w[at + 3]);
                                    tolerance += 0.001 + r * 1e-5;  // the centre, the radius and the angle in 3 decimals
                                } else {
                                    ++straight;
                                    EXPECT_FALSE(fullCircle) << what;
                                    EXPECT_LT(sweep, 0.002) << what;
                                    reached[0] = Number(w[0]);
                                    reached[1] = Number(w[1]);
                                    if (w.back() == "U")
                                        reached[2] = Number(w[2]);
                                }
                                for (int axis = 0; axis < 3; ++axis)
                                    EXPECT_NEAR(reached[axis], end[axis], tolerance) << what << "axis " << axis;
                            }
                        }
                    }
                }
            }
        }
    }
    // Both forms were met: a table that never reached the straight form would prove nothing.
    EXPECT_GT(straight, 0);
    EXPECT_GT(cases, straight);
}
