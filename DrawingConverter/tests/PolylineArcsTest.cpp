// A closed polyline whose arcs lie on one circle keeps every arc: the arcs' sweeps add up to the whole turn and
// their lengths to the circle's, whatever the number of vertices, the split of the turn between them, the
// direction, the circle and the vertex the polyline starts at. The bulges are made from the generated angles
// (tan of a quarter of each sweep); the check sums the arcs of the contour that comes out.

#include "CArcSegment.h"
#include "CContour.h"
#include "DrawingGeometry.h"
#include "PolylineSegments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

double SweepOf(const CArcSegment& arc)
{
    if (arc.IsClosed())
        return 2 * kPi;
    double sweep = arc.IsCounterClockwise() ? arc.EndAngle() - arc.StartAngle() : arc.StartAngle() - arc.EndAngle();
    return std::fmod(std::fmod(sweep, 2 * kPi) + 2 * kPi, 2 * kPi);
}

// The polyline's contour, its closing segment from the last vertex back to the first included.
std::unique_ptr<CContour> ClosedPolyline(const std::vector<CPoint3D>& vertices, const std::vector<double>& bulges)
{
    PolylineSegments segments(vertices.size());
    for (std::size_t k = 0; k < vertices.size(); ++k)
        segments.Append(MakeBulgeSegment(bulges[k], vertices[k], vertices[(k + 1) % vertices.size()]));
    return segments.Finish();
}

TEST(PolylineArcs, ArcsOfOneCircleKeepTheWholeTurn)
{
    std::mt19937 random(4);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int vertices = 2; vertices <= 9; ++vertices) {
        for (int variant = 0; variant < 12; ++variant) {
            // Equal arcs first (two bulge-1 halves, three 120°, four 90°...), then random splits of the turn.
            std::vector<double> sweeps(static_cast<std::size_t>(vertices), 2 * kPi / vertices);
            if (variant > 1) {
                double total = 0.0;
                for (double& sweep : sweeps)
                    total += sweep = 0.2 + unit(random);
                for (double& sweep : sweeps)
                    sweep *= 2 * kPi / total;
            }
            const bool ccw = variant % 2 == 0;
            const double radius = 0.5 + 50 * unit(random);
            const CPoint3D centre{200 * unit(random) - 100, 200 * unit(random) - 100, 0};
            double angle = 2 * kPi * unit(random);
            std::vector<CPoint3D> points;
            std::vector<double> bulges;
            for (double sweep : sweeps) {
                points.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle), 0});
                bulges.push_back(ccw ? std::tan(sweep / 4) : -std::tan(sweep / 4));
                angle += ccw ? sweep : -sweep;
            }
            SCOPED_TRACE(::testing::Message() << vertices << " vertices, variant " << variant);
            std::unique_ptr<CContour> contour = ClosedPolyline(points, bulges);
            ASSERT_NE(contour, nullptr);
            double swept = 0.0, length = 0.0;
            for (CGeomElement* e = contour->First(); e; e = contour->Next()) {
                ASSERT_EQ(e->GetType(), kGeomArc);
                const auto* arc = static_cast<const CArcSegment*>(e);
                EXPECT_NEAR(arc->Radius(), radius, 1e-6 * radius);
                EXPECT_EQ(arc->IsCounterClockwise(), ccw);
                swept += SweepOf(*arc);
                length += e->Length();
            }
            EXPECT_NEAR(swept, 2 * kPi, 1e-6);
            EXPECT_NEAR(length, 2 * kPi * radius, 1e-6 * radius);
            EXPECT_NEAR(contour->Length(), 2 * kPi * radius, 1e-6 * radius);
        }
    }
}

}  // namespace
