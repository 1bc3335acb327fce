/*
 * Table-driven checks of Intersect for line with line, line with arc, and arc with arc. The return
 * value is a mask: bit 0 means the first out-point was filled, and bit 1 means the second. Filled
 * points are compared with expected coordinates, or for two arcs, checked to lie on both circles.
 */
#include "GeomTestHelpers.h"

#include <cmath>

namespace {

struct LineLineCase {
    const char* name;
    double a[4];
    double b[4];
    int mask;
    double x, y;
};

TEST(Intersections, LineWithLine)
{
    // The table shows the rules. Parallel, collinear-overlapping and both-vertical pairs all give
    // 0. A crossing that lies only on an extension is not reported. Touching at an end counts, at
    // (1, 0).
    const LineLineCase cases[] = {
        {"crossing", {0, 0, 2, 2}, {0, 2, 2, 0}, 1, 1, 1},
        {"overlapping parallel", {0, 0, 2, 0}, {1, 0, 3, 0}, 0, 0, 0},
        {"only on an extension", {0, 0, 1, 0}, {2, -1, 2, 1}, 0, 0, 0},
        {"vertical and slanted", {1, -1, 1, 1}, {0, 0, 2, 2}, 1, 1, 1},
        {"slanted and vertical", {0, 0, 2, 2}, {1, -1, 1, 1}, 1, 1, 1},
        {"both vertical", {1, 0, 1, 2}, {1, 1, 1, 3}, 0, 0, 0},
        {"touching at an end", {0, 0, 2, 0}, {1, 0, 1, 1}, 1, 1, 0},
        {"apart", {0, 0, 1, 0}, {5, 5, 6, 6}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = Line(c.a[0], c.a[1], c.a[2], c.a[3]);
        auto b = Line(c.b[0], c.b[1], c.b[2], c.b[3]);
        CPoint3D p1, p2;
        // ASSERT returns from the whole test, so the cases after a wrong mask do not run.
        ASSERT_EQ(a->Intersect(*b, p1, p2), c.mask);
        if (c.mask)
            EXPECT_POINT_NEAR(p1, c.x, c.y, 1e-12);
    }
}

TEST(Intersections, LineWithArc)
{
    struct Case {
        const char* name;
        double line[4];
        double arc[5]; // centre x, y, radius, start, end (counterclockwise)
        int mask;
        CPoint3D first, second;
    };
    const double kPi_ = kPi;
    // In "one outside the sweep" the line meets the unit circle at (-1, 0) and (1, 0), but the arc
    // only spans 0 to π/2. Only (1, 0) lies on it, so only bit 1 is set; the bits say which slot
    // is filled, not how many points there are. In "line ends on the circle", √(4.2² + 5.6²) = √49
    // = 7, the radius.
    const Case cases[] = {
        {"two points", {-2, 0, 2, 0}, {0, 0, 1, 0, 2 * kPi_}, 3, {-1, 0, 0}, {1, 0, 0}},
        {"tangent", {-2, 1, 2, 1}, {0, 0, 1, 0, 2 * kPi_}, 0, {}, {}},
        {"passing by", {-2, 2, 2, 2}, {0, 0, 1, 0, 2 * kPi_}, 0, {}, {}},
        {"one outside the sweep", {-2, 0, 2, 0}, {0, 0, 1, 0, kPi_ / 2}, 2, {}, {1, 0, 0}},
        {"line ends on the circle", {0, 0, 4.2, 5.6}, {0, 0, 7, 0, 2 * kPi_}, 2, {}, {4.2, 5.6, 0}},
        {"line stops short", {0, 0, 0.5, 0}, {0, 0, 1, 0, 2 * kPi_}, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto line = Line(c.line[0], c.line[1], c.line[2], c.line[3]);
        auto arc = Arc(c.arc[0], c.arc[1], c.arc[2], c.arc[3], c.arc[4], true);
        CPoint3D p1, p2;
        ASSERT_EQ(line->Intersect(*arc, p1, p2), c.mask);
        if (c.mask & 1)
            EXPECT_POINT_NEAR(p1, c.first.x, c.first.y, 1e-9);
        if (c.mask & 2)
            EXPECT_POINT_NEAR(p2, c.second.x, c.second.y, 1e-9);
        // The same crossings from the arc's side.
        CPoint3D q1, q2;
        // Only the mask is compared from this side; q1 and q2 are never checked.
        EXPECT_EQ(arc->Intersect(*line, q1, q2), c.mask);
    }
}

TEST(Intersections, ArcWithArc)
{
    struct Case {
        const char* name;
        double first[5];
        double second[5];
        int mask;
    };
    // Touching circles give 0, just as a tangent line does. In "upper halves only" the unit
    // circles meet at (0.5, ±0.866), and with sweeps of 0 to π only the upper point lies on both
    // arcs, giving mask 1.
    const Case cases[] = {
        {"two crossings", {0, 0, 1, 0, 2 * kPi}, {1, 0, 1, 0, 2 * kPi}, 3},
        {"touching outside", {0, 0, 1, 0, 2 * kPi}, {2, 0, 1, 0, 2 * kPi}, 0},
        {"concentric", {0, 0, 1, 0, 2 * kPi}, {0.00005, 0, 2, 0, 2 * kPi}, 0},
        {"one inside the other", {0, 0, 3, 0, 2 * kPi}, {0.5, 0, 1, 0, 2 * kPi}, 0},
        {"upper halves only", {0, 0, 1, 0, kPi}, {1, 0, 1, 0, kPi}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = Arc(c.first[0], c.first[1], c.first[2], c.first[3], c.first[4], true);
        auto b = Arc(c.second[0], c.second[1], c.second[2], c.second[3], c.second[4], true);
        CPoint3D p1, p2;
        int mask = a->Intersect(*b, p1, p2);
        ASSERT_EQ(mask, c.mask);
        for (int bit = 0; bit < 2; ++bit) {
            if (mask & (1 << bit)) {
                const CPoint3D& p = bit ? p2 : p1;
                // Rather than fixed coordinates, each reported point must lie on both circles
                // within 1e-12.
                EXPECT_NEAR(DistanceXY(p, a->Centre()), a->Radius(), 1e-12);
                EXPECT_NEAR(DistanceXY(p, b->Centre()), b->Radius(), 1e-12);
                // In the single-crossing case this proves the upper point was the one kept. In the
                // other cases -2 lies below every point of the two crossing unit circles.
                EXPECT_GT(p.y, c.mask == 1 ? 0.0 : -2.0);
            }
        }
    }
}

}  // namespace
