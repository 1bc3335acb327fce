/*
 * Computes where line and arc elements cross in the XY plane. Each test first rejects pairs whose
 * bounding boxes, widened by a small tolerance, do not meet, then solves in closed form. Line
 * against line intersects the two lines' slope-intercept forms and handles a vertical line by its
 * x. Line against arc solves a quadratic along the line's unit direction. Arc against arc takes
 * the two full-circle crossings from CircleCrossings and keeps those inside both sweeps. Output
 * points whose mask bit stays clear are left as they were.
 */
#include "GeomIntersections.h"

#include "CArcSegment.h"
#include "CLineSegment.h"
#include "GeomTolerances.h"

#include <cmath>

namespace {
// Crossings must lie on both elements; their boxes are widened by this much.
constexpr double kBoxTolerance = GeomTol::kAngle;
}  // namespace

int IntersectLineLine(const CLineSegment& first, const CLineSegment& second, CPoint3D& point)
{
    point = first.EndPoint();
    CBounds3D firstBox = first.GetBounds();
    CBounds3D secondBox = second.GetBounds();
    if (firstBox.IsDisjoint(secondBox, kBoxTolerance))
        return 0;
    bool firstVertical = first.IsVertical();
    bool secondVertical = second.IsVertical();
    if (firstVertical && secondVertical)
        return 0;
    // The y at x = 0 of a non-vertical line; it is only called on a line already known not to be
    // vertical.
    auto intercept = [](const CLineSegment& line) { return line.StartPoint().y - line.Slope() * line.StartPoint().x; };
    if (firstVertical) {
        point.x = first.StartPoint().x;
        point.y = second.Slope() * point.x + intercept(second);
    } else if (secondVertical) {
        point.x = second.StartPoint().x;
        point.y = first.Slope() * point.x + intercept(first);
    } else {
        double m1 = first.Slope();
        double m2 = second.Slope();
        if (std::fabs(m1 - m2) < GeomTol::kParallel)
            return 0;
        // Example: y = x (m1 = 1, intercept 0) and y = -x + 2 (m2 = -1, intercept 2) give x = (0 -
        // 2) / (-1 - 1) = 1 and y = 1.
        point.x = (intercept(first) - intercept(second)) / (m2 - m1);
        point.y = m1 * point.x + intercept(first);
    }
    // The crossing of the infinite lines counts only if it lies inside both widened boxes. For a
    // horizontal or vertical segment that box is thin, so the tolerance decides it.
    return firstBox.Contains(point, kBoxTolerance) && secondBox.Contains(point, kBoxTolerance) ? 1 : 0;
}

int IntersectLineArc(const CLineSegment& line, const CArcSegment& arc, CPoint3D& point1, CPoint3D& point2)
{
    CBounds3D lineBox = line.GetBounds();
    if (lineBox.IsDisjoint(arc.GetBounds(), kBoxTolerance))
        return 0;
    double length = line.Length();
    // The negated test also rejects a NaN length, which has no direction to divide by.
    if (!(length > 0.0))
        return 0;
    // Points S + t·u along the line, u of unit length: t² + 2bt + c = 0 on the circle.
    const CPoint3D& s = line.StartPoint();
    double ux = (line.EndPoint().x - s.x) / length;
    double uy = (line.EndPoint().y - s.y) / length;
    double fx = s.x - arc.Centre().x;
    double fy = s.y - arc.Centre().y;
    double b = ux * fx + uy * fy;
    double c = fx * fx + fy * fy - arc.Radius() * arc.Radius();
    // Because u has unit length, this is a quarter of the usual discriminant. Example: the line
    // from (-2,0) to (2,0) and a circle of radius 1 at the origin give u = (1,0), b = -2, c = 3,
    // discriminant 1, roots t = 1 and 3, points (-1,0) and (1,0).
    double discriminant = b * b - c;
    // A tangent line, with a discriminant of about 0, falls below the threshold and gives no
    // crossing. A NaN is rejected too.
    if (!(discriminant >= GeomTol::kDeterminant))
        return 0;
    double root = std::sqrt(discriminant);
    int mask = 0;
    CPoint3D* points[2] = {&point1, &point2};
    // The smaller root comes first, so point1 is the crossing nearer the line's start.
    double ts[2] = {-b - root, -b + root};
    for (int i = 0; i < 2; ++i) {
        CPoint3D p{s.x + ux * ts[i], s.y + uy * ts[i], s.z};
        // The box test stands in for 0 ≤ t ≤ length, which keeps crossings on the segment rather
        // than on its extension.
        if (arc.InSweep(arc.AngleOf(p)) && lineBox.Contains(p, kBoxTolerance)) {
            *points[i] = p;
            mask |= 1 << i;
        }
    }
    return mask;
}

bool CircleCrossings(const CPoint3D& centre1, double radius1, const CPoint3D& centre2, double radius2,
                     CPoint3D& crossing1, CPoint3D& crossing2)
{
    // Concentric circles are rejected before d is used as a divisor.
    if (SamePointXY(centre1, centre2, GeomTol::kPoint))
        return false;
    double d = DistanceXY(centre1, centre2);
    // Negated so that a NaN distance also fails. The tolerances reject circles that only touch,
    // from outside or from inside.
    if (!(d < radius1 + radius2 - GeomTol::kAngle) || d < std::fabs(radius1 - radius2) + GeomTol::kAngle)
        return false;
    // The distance from centre1 to the chord's midpoint along the centre line. Example: centres
    // (0,0) and (2,0), both of radius 2: d = 2, along = 1, across = √3, crossings (1, √3) and (1,
    // -√3).
    double along = (radius1 * radius1 - radius2 * radius2 + d * d) / (2.0 * d);
    // fmax keeps rounding from passing a slightly negative value to sqrt.
    double across = std::sqrt(std::fmax(radius1 * radius1 - along * along, 0.0));
    double ux = (centre2.x - centre1.x) / d;
    double uy = (centre2.y - centre1.y) / d;
    double mx = centre1.x + ux * along;
    double my = centre1.y + uy * along;
    // crossing1 lies to the left of the direction from centre1 to centre2, crossing2 to the right.
    crossing1 = {mx - uy * across, my + ux * across, centre1.z};
    crossing2 = {mx + uy * across, my - ux * across, centre1.z};
    return true;
}

int IntersectArcArc(const CArcSegment& first, const CArcSegment& second, CPoint3D& point1, CPoint3D& point2)
{
    CPoint3D crossing1, crossing2;
    if (!CircleCrossings(first.Centre(), first.Radius(), second.Centre(), second.Radius(), crossing1, crossing2))
        return 0;
    int mask = 0;
    CPoint3D* points[2] = {&point1, &point2};
    const CPoint3D* crossings[2] = {&crossing1, &crossing2};
    for (int i = 0; i < 2; ++i) {
        // A crossing of the full circles counts only if it falls within the sweep of both arcs.
        // Bit i is set for crossing i.
        if (first.InSweep(first.AngleOf(*crossings[i])) && second.InSweep(second.AngleOf(*crossings[i]))) {
            *points[i] = *crossings[i];
            mask |= 1 << i;
        }
    }
    return mask;
}
