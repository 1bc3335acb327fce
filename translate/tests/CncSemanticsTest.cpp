// Small programs in common G-code, and what a machine does with them worked out by hand from the words' usual
// meaning: the end points, arc centres, directions and feeds that the controller texts must give, in order.

#include "PlotTestSupport.h"
#include "TranslateTestSupport.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>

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
