/*
 * Checks the geometry DrillScene builds from lists of drills given as number, X, Y and diameter.
 * The checks cover the extents, the whole-unit ticks along both axes, each drill's cross and
 * circle, and the shafts, arrows and labels whose sizes follow the extents. TickPositions sorts
 * ticks by axis, and Range builds the whole-number runs they are compared with.
 */
#include "DrillScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Drill = DrillDefinitionFile::Drill;
using Direction = DrillScene::Direction;

// A tick belongs to the X axis when it points along plus or minus X. Its position is then its base
// x, otherwise its base y.
std::vector<double> TickPositions(const DrillScene& scene, bool alongX)
{
    std::vector<double> positions;
    for (const auto& tick : scene.Ticks()) {
        bool onX = tick.direction == Direction::PlusX || tick.direction == Direction::MinusX;
        if (onX == alongX)
            positions.push_back(alongX ? tick.base.x : tick.base.y);
    }
    return positions;
}

// Inclusive whole-number steps: Range(1, 3) is {1, 2, 3}, Range(-1, -1) is {-1}, and from > to
// gives an empty list.
std::vector<double> Range(double from, double to)
{
    std::vector<double> values;
    for (double v = from; v <= to; ++v)
        values.push_back(v);
    return values;
}

}  // namespace

TEST(DrillScene, ExtentsStartAtZeroAndUseTheWholeDiameter)
{
    struct Case {
        const char* name;
        std::vector<Drill> drills;
        DrillScene::Extents expected;
    };
    // Each bound is a coordinate plus or minus the full diameter, widened to take in zero. For
    // "negative": X low -5.5 - 1 = -6.5, X high 4 + 2 = 6, Y low -3 - 1 = -4, Y high 2 + 2 = 4. X
    // high also covers Y + D, so the drill at Y 100 with D 1 gives X high 101. Drills that are not
    // finite or lie beyond the drawable range do not count.
    const Case cases[] = {
        {"one drill", {{1, 10, 5, 2}}, {0, 12, 0, 7}},
        {"X high also takes Y + D", {{1, 0, 100, 1}}, {-1, 101, 0, 101}},
        {"negative", {{1, -5.5, -3, 1}, {2, 4, 2, 2}}, {-6.5, 6, -4, 4}},
        {"non-finite drills left out", {{1, NAN, 0, 1}, {2, 3, INFINITY, 1}, {3, 1, 1, -INFINITY}, {4, 2, 2, 1}},
         {0, 3, 0, 3}},
        {"beyond the drawable range left out", {{1, 1e300, 0, 1}, {2, 0, 0, 1e31}, {3, 2, 2, 1}}, {0, 3, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrillScene scene(c.drills);
        const auto& e = scene.GetExtents();
        EXPECT_DOUBLE_EQ(e.xLow, c.expected.xLow);
        EXPECT_DOUBLE_EQ(e.xHigh, c.expected.xHigh);
        EXPECT_DOUBLE_EQ(e.yLow, c.expected.yLow);
        EXPECT_DOUBLE_EQ(e.yHigh, c.expected.yHigh);
    }
}

TEST(DrillScene, TicksAtWholeUnitsWithinLimits)
{
    struct Case {
        const char* name;
        std::vector<Drill> drills;
        std::vector<double> xTicks, yTicks;
    };
    // Ticks stand at whole units strictly between zero and each bound, with a negative bound
    // truncated toward zero, so X low -6.5 gives -6 to -1. A high bound of 120 (119 plus diameter
    // 1) drops all ticks on both axes. A far negative bound stops at -1000.
    const Case cases[] = {
        {"one drill", {{1, 10, 5, 2}}, Range(1, 11), Range(1, 6)},
        {"negative, truncated towards zero", {{1, -5.5, -3.25, 1}}, Range(-6, -1), Range(-4, -1)},
        {"just below the limit", {{1, 118, 0, 1}}, Range(1, 118), Range(-1, -1)},
        {"X high at the limit", {{1, 119, 0, 1}}, {}, {}},
        {"Y high at the limit", {{1, 0, 119, 1}}, {}, {}},
        {"far negative stops at -1000", {{1, -2000, 0, 0.5}}, Range(-1000, -1), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrillScene scene(c.drills);
        EXPECT_EQ(TickPositions(scene, true), c.xTicks);
        EXPECT_EQ(TickPositions(scene, false), c.yTicks);
        // A tick lies on an axis, so the sum of its base coordinates is its position. Each tick
        // must point away from zero.
        for (const auto& tick : scene.Ticks()) {
            double position = tick.base.x + tick.base.y;
            bool outward = position < 0 ? (tick.direction == Direction::MinusX || tick.direction == Direction::MinusY)
                                        : (tick.direction == Direction::PlusX || tick.direction == Direction::PlusY);
            EXPECT_TRUE(outward) << position;
            EXPECT_DOUBLE_EQ(tick.baseRadius, 2.5 * scene.ShaftRadius());
            EXPECT_DOUBLE_EQ(tick.length, 0.09);
        }
    }
}

TEST(DrillScene, DrillOneIsRedWithACrossAndAClosedCircle)
{
    // Drill 1 takes the reference colour and the others the ordinary one. Each radius is half the
    // diameter, so diameters 2, 1 and 0.5 give radii 1, 0.5 and 0.25.
    DrillScene scene({{1, 10, 5, 2}, {2, 3, 4, 1}, {3, 0, 0, 0.5}});
    ASSERT_EQ(scene.Drills().size(), 3u);
    const double radii[] = {1, 0.5, 0.25};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& figure = scene.Drills()[i];
        SCOPED_TRACE(figure.number);
        auto expected = figure.number == 1 ? DrillScene::kReferenceDrillColour : DrillScene::kDrillColour;
        EXPECT_EQ(figure.colour.red, expected.red);
        EXPECT_EQ(figure.colour.green, expected.green);
        EXPECT_EQ(figure.colour.blue, expected.blue);
        const double r = radii[i];
        // The centre is read off the cross: x from point 0 and y from point 2. Points 0 and 1 end
        // the vertical arm and points 2 and 3 the horizontal arm, each one diameter long.
        const DrillScene::Point centre{(figure.cross[0].x), (figure.cross[2].y)};
        EXPECT_DOUBLE_EQ(figure.cross[0].y - figure.cross[1].y, 2 * r);
        EXPECT_DOUBLE_EQ(figure.cross[3].x - figure.cross[2].x, 2 * r);
        // Start, the half-degree points from angle 0 while below a full turn (rounding decides whether the
        // last falls just short of it), and the point at a full turn.
        ASSERT_GE(figure.circle.size(), 722u);
        ASSERT_LE(figure.circle.size(), 723u);
        EXPECT_NEAR(figure.circle.front().x, figure.circle.back().x, 1e-12);
        EXPECT_NEAR(figure.circle.front().y, figure.circle.back().y, 1e-12);
        // Every outline point must lie one radius from the centre to within 1e-12.
        for (const auto& p : figure.circle)
            EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), r, 1e-12);
        // Neighbours half a degree apart: no gap in the outline.
        for (std::size_t k = 1; k < figure.circle.size(); ++k)
            EXPECT_LE(std::hypot(figure.circle[k].x - figure.circle[k - 1].x,
                                 figure.circle[k].y - figure.circle[k - 1].y),
                      r * DrillScene::kCircleStep * 1.001);
    }
}

TEST(DrillScene, AxesLabelsAndScalesFollowTheExtents)
{
    // The larger span, 12, sets shaft radius 12/275 and margin m = 12/60 = 0.2. The label height h
    // and the description scale come from 7, the Y span, times 0.11 and 0.15.
    DrillScene scene({{1, 10, 5, 2}});  // X 0 to 12, Y 0 to 7
    const double s = 12.0 / 275, m = 12.0 / 60, h = 7 * 0.11;
    EXPECT_DOUBLE_EQ(scene.ShaftRadius(), s);
    EXPECT_DOUBLE_EQ(scene.Margin(), m);

    // The X shaft starts one margin past X high, at 12.2, and points toward minus X. Its length is
    // the span plus two margins, 12.4. The Y shaft is built the same way from 7.
    const auto& xShaft = scene.Shafts()[0];
    EXPECT_DOUBLE_EQ(xShaft.start.x, 12 + m);
    EXPECT_EQ(xShaft.direction, Direction::MinusX);
    EXPECT_DOUBLE_EQ(xShaft.length, 12 + 2 * m);
    EXPECT_DOUBLE_EQ(xShaft.radius, s);
    const auto& yShaft = scene.Shafts()[1];
    EXPECT_DOUBLE_EQ(yShaft.start.y, 7 + m);
    EXPECT_DOUBLE_EQ(yShaft.length, 7 + 2 * m);

    struct Arrow {
        double x, y;
        Direction direction;
    };
    // There is one arrow per axis end, each a margin beyond the extent, in the order +X, -X, +Y,
    // -Y. Each cone is 1.75 shaft radii wide at its base and one margin long.
    const Arrow arrows[] = {{12 + m, 0, Direction::PlusX}, {-m, 0, Direction::MinusX}, {0, 7 + m, Direction::PlusY},
                            {0, -m, Direction::MinusY}};
    for (int i = 0; i < 4; ++i) {
        const auto& cone = scene.Arrows()[i];
        EXPECT_DOUBLE_EQ(cone.base.x, arrows[i].x);
        EXPECT_DOUBLE_EQ(cone.base.y, arrows[i].y);
        EXPECT_EQ(cone.direction, arrows[i].direction);
        EXPECT_DOUBLE_EQ(cone.baseRadius, 1.75 * s);
        EXPECT_DOUBLE_EQ(cone.length, m);
    }

    // The X label stands three margins past X high and is lowered by half its height to centre on
    // the axis. The Y label stands three margins above Y high.
    const auto& x = scene.Labels()[0];
    EXPECT_EQ(x.letter, 'X');
    EXPECT_DOUBLE_EQ(x.position.x, 12 + 3 * m);
    EXPECT_DOUBLE_EQ(x.position.y, -h / 2);
    EXPECT_DOUBLE_EQ(x.scale, h);
    const auto& y = scene.Labels()[1];
    EXPECT_EQ(y.letter, 'Y');
    EXPECT_DOUBLE_EQ(y.position.x, 0);
    EXPECT_DOUBLE_EQ(y.position.y, 7 + 3 * m);
    EXPECT_DOUBLE_EQ(scene.DescriptionScale(), 7 * 0.15);
}

TEST(DrillScene, TheLargerSpanSizesTheAxes)
{
    // X spans -30 to 50 because X high takes Y + D = 50. Its span of 80 beats Y's 50, so it sizes
    // the shaft radius and margin, the Y shaft's length included.
    DrillScene scene({{1, -30, 2, 0}, {2, 5, 50, 0}});  // X -30 to 50 (Y + D), Y 0 to 50
    EXPECT_DOUBLE_EQ(scene.ShaftRadius(), 80.0 / 275);
    EXPECT_DOUBLE_EQ(scene.Shafts()[1].length, 50 + 2 * 80.0 / 60);
}
