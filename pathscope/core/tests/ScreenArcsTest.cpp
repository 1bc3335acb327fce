// Arcs cut for the screen: as few pieces as keep every chord within the tolerance of its circle at the scale it
// is seen at, never more than the cap, and the pieces running from the arc's start to its end angle.

#include "ScreenArcs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace {

using namespace screen_arcs;

CPreviewElement Arc(double radius, double startAngle, double endAngle, double z = -2)
{
    CPreviewElement arc;
    arc.segmentKind = CPreviewElement::kArc;
    arc.end[0] = 10, arc.end[1] = 20;  // the centre
    arc.start[0] = 10 + radius * std::cos(startAngle * std::numbers::pi / 180);
    arc.start[1] = 20 + radius * std::sin(startAngle * std::numbers::pi / 180);
    arc.start[2] = z;
    arc.parameters[0] = radius;
    arc.parameters[1] = startAngle;
    arc.parameters[2] = endAngle;
    return arc;
}

// The largest distance of a chord's middle from the circle, in pixels.
double WorstGapPixels(const std::vector<float>& lines, double radius, double pixelsPerUnit)
{
    double worst = 0;
    for (std::size_t i = 0; i + 6 <= lines.size(); i += 6) {
        const double mx = (lines[i] + lines[i + 3]) / 2 - 10, my = (lines[i + 1] + lines[i + 4]) / 2 - 20;
        worst = std::max(worst, (radius - std::hypot(mx, my)) * pixelsPerUnit);
    }
    return worst;
}

TEST(ScreenArcsTest, ChordsStayWithinTheToleranceAtEveryScale)
{
    for (const double pixelsPerUnit : {1.0, 85.0, 1000.0, 20000.0}) {
        SCOPED_TRACE(pixelsPerUnit);
        const CPreviewElement arc = Arc(1.0, -90, 0);
        const int pieces = SegmentCount(1.0, DrawnSweep(arc), pixelsPerUnit);
        std::vector<float> lines;
        AppendArcLines(arc, pieces, lines);
        ASSERT_EQ(lines.size(), std::size_t(pieces) * 6);
        if (pieces < kMostSegments / 4) {
            EXPECT_LE(WorstGapPixels(lines, 1.0, pixelsPerUnit), kTolerancePixels + 0.01);
        }
        // One piece fewer would not do (unless one is all it takes).
        if (pieces > 1 && pieces < kMostSegments / 4) {
            std::vector<float> fewer;
            AppendArcLines(arc, pieces - 1, fewer);
            EXPECT_GT(WorstGapPixels(fewer, 1.0, pixelsPerUnit), kTolerancePixels);
        }
    }
}

TEST(ScreenArcsTest, PieceCountsGrowWithTheScaleUpToTheCap)
{
    struct Case {
        double radius, sweep, pixelsPerUnit;
        int pieces;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {1.0, 90, 0.1, 1},                  // a tenth of a pixel
        {1.0, 90, 85, 11},                  // a quarter turn of 85 pixels' radius
        {1.0, 90, 1e9, kMostSegments / 4},  // far zoomed in: a quarter of the cap
        {1.0, 720, 1e9, kMostSegments},     // more than one turn counts as one
        {1e6, 360, 1e6, kMostSegments},
        {1e300, 360, 1e300, 1},  // no finite size on the screen: a damaged radius
        {nan, 90, 85, 1},
        {1.0, 90, inf, 1},
        {-1.0, 90, 85, 11},  // the radius's size counts
        {1.0, 0, 85, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SegmentCount(c.radius, c.sweep, c.pixelsPerUnit), c.pieces)
            << c.radius << " " << c.sweep << " " << c.pixelsPerUnit;
}

TEST(ScreenArcsTest, PiecesRunFromTheStartPointToTheEndAngleAtTheStartsZ)
{
    struct Case {
        double start, end;
        int pieces;
        std::size_t lines;
    };
    const Case cases[] = {
        {0, 90, 4, 4},
        {90, 0, 4, 4},
        {0, 0, 16, 1},     // a full circle given as equal angles draws only its closing line
        {0, 1e12, 8, 8},   // one turn at most, then the end angle's point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end));
        const CPreviewElement arc = Arc(2.0, c.start, c.end);
        std::vector<float> lines;
        AppendArcLines(arc, c.pieces, lines);
        ASSERT_EQ(lines.size(), c.lines * 6);
        EXPECT_FLOAT_EQ(lines[0], static_cast<float>(arc.start[0]));
        EXPECT_FLOAT_EQ(lines[1], static_cast<float>(arc.start[1]));
        const double endRadians = c.end * std::numbers::pi / 180;
        EXPECT_NEAR(lines[lines.size() - 3], 10 + 2 * std::cos(endRadians), 1e-4);
        EXPECT_NEAR(lines[lines.size() - 2], 20 + 2 * std::sin(endRadians), 1e-4);
        for (std::size_t i = 2; i < lines.size(); i += 3)
            EXPECT_EQ(lines[i], -2.0f);
        for (std::size_t i = 6; i < lines.size(); i += 6)  // each piece begins where the last ended
            EXPECT_EQ(lines[i], lines[i - 3]);
    }
}

TEST(ScreenArcsTest, EveryPointLiesOnTheCircleAtItsOwnAngle)
{
    struct Case {
        double radius, start, end;
        int pieces;
    };
    const Case cases[] = {
        {1.0, -90, 0, 11},
        {5000.0, 30, 390, kMostSegments},  // a whole turn, finest
        {2.5, 200, -100, 77},              // clockwise
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end));
        const CPreviewElement arc = Arc(c.radius, c.start, c.end);
        std::vector<float> lines;
        AppendArcLines(arc, c.pieces, lines);
        ASSERT_EQ(lines.size(), std::size_t(c.pieces) * 6);
        const double direction = c.end > c.start ? 1 : -1;
        for (int i = 1; i <= c.pieces; ++i) {
            const double degrees = c.start + direction * DrawnSweep(arc) * i / c.pieces;
            const double x = 10 + c.radius * std::cos(degrees * std::numbers::pi / 180);
            const double y = 20 + c.radius * std::sin(degrees * std::numbers::pi / 180);
            const std::size_t at = std::size_t(i - 1) * 6 + 3;
            EXPECT_NEAR(lines[at], x, 2e-6 * (c.radius + 20)) << "point " << i;
            EXPECT_NEAR(lines[at + 1], y, 2e-6 * (c.radius + 20)) << "point " << i;
        }
    }
}

}  // namespace

TEST(ScreenArcsTest, AFilterKeepsExactlyThePiecesItTakes)
{
    const CPreviewElement arc = Arc(5.0, 10, 300);
    std::vector<float> all;
    AppendArcLines(arc, 24, all);
    ASSERT_EQ(all.size(), 24u * 6);
    // Only the pieces that reach right of the centre.
    const auto right = [](const double from[3], const double to[3]) { return from[0] > 10 || to[0] > 10; };
    std::vector<float> kept(all.size());
    kept.resize(static_cast<std::size_t>(WriteArcLines(arc, 24, kept.data(), right) - kept.data()));
    std::vector<float> expected;
    for (std::size_t i = 0; i < all.size(); i += 6)
        if (all[i] > 10 || all[i + 3] > 10)
            expected.insert(expected.end(), all.begin() + static_cast<long>(i), all.begin() + static_cast<long>(i) + 6);
    ASSERT_GT(expected.size(), 0u);
    ASSERT_LT(expected.size(), all.size());
    EXPECT_EQ(kept, expected) << "the same points, as the arc drawn whole has them";
}

// Planned arcs written in runs side by side, on several threads, land each at its place: the lines are those of
// the arcs written one after another, whatever the number of runs, with pieces of every count, straight
// elements and left-out arcs between them, and arcs planned in part.
TEST(ScreenArcsTest, PlannedArcsWrittenInRunsMatchTheArcsWrittenInTurn)
{
    CPreviewElementList elements;
    ArcPlan plan;
    const auto rightOfCentre = [](const double from[3], const double to[3]) { return from[0] > 10 || to[0] > 10; };
    std::vector<float> inTurn;
    for (int i = 0; i < 3000; ++i) {
        if (i % 7 == 3) {
            elements.push_back(CPreviewElement{});  // a straight cut, not planned
            continue;
        }
        elements.push_back(Arc(0.5 + i % 97, i % 360, i % 360 + 15 + i % 300, -i % 5));
        if (i % 11 == 5)
            continue;  // an arc the view leaves out
        PlannedArc& arc = plan.arcs.emplace_back();
        arc.element = elements.size() - 1;
        arc.firstLine = plan.lines;
        arc.pieces = 1 + i % 200;
        arc.part = i % 13 == 0;
        const std::size_t before = inTurn.size();
        inTurn.resize(before + static_cast<std::size_t>(arc.pieces) * 6);
        float* end = WriteArcLines(elements.back(), arc.pieces, inTurn.data() + before,
                                   arc.part ? screen_lines::LineFilter(rightOfCentre) : screen_lines::LineFilter());
        inTurn.resize(static_cast<std::size_t>(end - inTurn.data()));
        plan.lines = inTurn.size() / 6;
    }
    ASSERT_GT(plan.lines, 100000u);
    for (const unsigned runs : {1u, 2u, 3u, 8u}) {
        SCOPED_TRACE(runs);
        std::vector<float> written(inTurn.size(), std::numeric_limits<float>::quiet_NaN());
        WritePlannedArcs(elements, plan, written.data(), runs, rightOfCentre);
        EXPECT_EQ(0, std::memcmp(written.data(), inTurn.data(), inTurn.size() * sizeof(float)))
            << "a run written at the wrong place, or not at all";
    }

    // More runs than arcs, and no arcs at all, write what there is.
    ArcPlan two;
    two.arcs = {plan.arcs[0], plan.arcs[1]};
    two.arcs[1].firstLine = static_cast<std::size_t>(plan.arcs[0].pieces);
    two.lines = two.arcs[1].firstLine + static_cast<std::size_t>(plan.arcs[1].pieces);
    std::vector<float> few(two.lines * 6 + 6, -1.0f);
    WritePlannedArcs(elements, two, few.data(), 5, rightOfCentre);
    EXPECT_EQ(0, std::memcmp(few.data(), inTurn.data(), two.lines * 6 * sizeof(float)));
    EXPECT_EQ(few.back(), -1.0f) << "nothing written past the plan's lines";
    WritePlannedArcs(elements, ArcPlan{}, nullptr, 4, rightOfCentre);
}
