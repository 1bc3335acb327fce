/*
 * Represents a circular arc by its centre, radius, start and end angles in radians, and its two
 * end points. The counterclockwise flag gives the direction. The setters keep angles and points in
 * step through PointsFromAngles or AngleOf, and NormaliseAngle brings angles into 0..2π. Sweep
 * measures how far the arc turns from one angle to another in its own direction, and InSweep,
 * IsClosed, length, bounds, area, scan-line crossings and merging all rest on it. A full circle is
 * stored with coincident ends, which Rotate, Scale and MakeFullCircleFrom preserve. The arc is
 * written to a draw sink, to a native text line or as G-code.
 */
#include "CArcSegment.h"

#include "CLineSegment.h"
#include "CWriterState.h"
#include "GeomIntersections.h"
#include "GeomTolerances.h"
#include "IGeomDrawSink.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kShortestGCodeArc = 0.001;
constexpr double kAreaStepDegrees = 10.0;
}  // namespace

// A non-finite angle becomes 0. The result lies in [0, 2π] with both ends included: 2π itself
// stays 2π, so a full turn can be told from 0. Example: −π/2 becomes 3π/2.
double CArcSegment::NormaliseAngle(double angle)
{
    if (!std::isfinite(angle))
        return 0.0;
    // Far-out angles are reduced at once; stepping by 2π would take forever.
    if (std::fabs(angle) > 1000.0)
        angle = std::fmod(angle, kTwoPi);
    while (angle < 0.0)
        angle += kTwoPi;
    while (angle > kTwoPi)
        angle -= kTwoPi;
    return angle;
}

void CArcSegment::SetArc(const CPoint3D& centre, double radius, double startAngle, double endAngle,
                         std::uint8_t flags1, std::uint8_t flags2)
{
    m_centre = centre;
    m_radius = radius;
    // Flags are ORed in and never cleared here, so a direction bit that is already set stays set.
    m_flags |= flags1 | flags2;
    m_startAngle = NormaliseAngle(startAngle);
    m_endAngle = NormaliseAngle(endAngle);
    PointsFromAngles();
}

void CArcSegment::SetArcFromPoints(const CPoint3D& centre, double radius, const CPoint3D& start,
                                   const CPoint3D& end, std::uint8_t flags1, std::uint8_t flags2)
{
    m_centre = centre;
    m_radius = radius;
    m_start = start;
    m_end = end;
    m_flags |= flags1 | flags2;
    m_startAngle = AngleOf(start);
    // Coincident ends take the start angle, so rounding cannot make the two angles differ. Sweep
    // is then 0, and IsClosed reads the arc as a full circle.
    m_endAngle = SamePoint(start, end, GeomTol::kPoint) ? m_startAngle : AngleOf(end);
}

bool CArcSegment::SetArcThrough(const CPoint3D& p1, const CPoint3D& p2, const CPoint3D& p3)
{
    // The determinant is zero for collinear or repeated points, which lie on no circle; the arc is
    // then left unchanged. The negated test also refuses NaN.
    double determinant = 2.0 * (p1.x * (p2.y - p3.y) + p2.x * (p3.y - p1.y) + p3.x * (p1.y - p2.y));
    if (!(std::fabs(determinant) >= GeomTol::kDeterminant))
        return false;
    double s1 = p1.x * p1.x + p1.y * p1.y;
    double s2 = p2.x * p2.x + p2.y * p2.y;
    double s3 = p3.x * p3.x + p3.y * p3.y;
    // The circumcentre of the three points; z is taken from p1.
    m_centre = {(s1 * (p2.y - p3.y) + s2 * (p3.y - p1.y) + s3 * (p1.y - p2.y)) / determinant,
                (s1 * (p3.x - p2.x) + s2 * (p1.x - p3.x) + s3 * (p2.x - p1.x)) / determinant, p1.z};
    m_radius = DistanceXY(m_centre, p1);

    double a1 = AngleOf(p1);
    double a2 = AngleOf(p2);
    double a3 = AngleOf(p3);
    // Go round the side that passes p2: move one end by a turn when p2 does not lie between them.
    if (!(a2 >= std::min(a1, a3) && a2 <= std::max(a1, a3))) {
        if (a1 < a3)
            a1 += kTwoPi;
        else
            a3 += kTwoPi;
    }
    SetCounterClockwise(a1 < a3);
    m_startAngle = NormaliseAngle(a1);
    m_endAngle = NormaliseAngle(a3);
    PointsFromAngles();
    return true;
}

CPoint3D CArcSegment::PointAtAngle(double angle) const
{
    return {m_centre.x + m_radius * std::cos(angle), m_centre.y + m_radius * std::sin(angle), m_centre.z};
}

double CArcSegment::AngleOf(const CPoint3D& point) const
{
    // Measured against the point's own distance, not the radius: a point off the circle (a pick point, a
    // crossing a hair away) still gets the direction it lies in.
    double cosine = (point.x - m_centre.x) / DistanceXY(point, m_centre);
    // A point at the centre gives 0/0, a NaN that is passed on unclamped, and NormaliseAngle turns
    // the result into 0. acos gives 0..π; a point below the centre takes the negative angle, which
    // is brought into π..2π.
    double angle = std::acos(std::isnan(cosine) ? cosine : std::clamp(cosine, -1.0, 1.0));
    if (point.y < m_centre.y)
        angle = -angle;
    return NormaliseAngle(angle);
}

double CArcSegment::Sweep(double a0, double a1) const
{
    // Angles within kAngle of each other give 0, not a full turn. Otherwise the difference is
    // wrapped into the arc's direction. Example: from 350° to 10° gives 20° counterclockwise and
    // 340° clockwise.
    if (std::fabs(a0 - a1) < GeomTol::kAngle)
        return 0.0;
    double d = NormaliseAngle(a1) - NormaliseAngle(a0);
    if (IsCounterClockwise())
        return d < 0.0 ? std::fabs(d + kTwoPi) : std::fabs(d);
    return d > 0.0 ? std::fabs(d - kTwoPi) : std::fabs(d);
}

bool CArcSegment::InSweep(double angle) const
{
    // A full circle holds every angle, also when it was given by two coincident points and equal angles.
    if (IsClosed())
        return true;
    // Equal start and end angles on an arc that is not closed hold nothing.
    if (std::fabs(m_startAngle - m_endAngle) < GeomTol::kPoint)
        return false;
    if (std::fabs(angle - m_startAngle) < GeomTol::kAngle || std::fabs(angle - m_endAngle) < GeomTol::kAngle)
        return true;
    // An angle that is not at either end must be reached, going the arc's way, more than kAngle
    // before the end.
    return Sweep(m_startAngle, m_endAngle) - Sweep(m_startAngle, angle) > GeomTol::kAngle;
}

bool CArcSegment::IsClosed() const
{
    if (!SamePoint(m_start, m_end, GeomTol::kPoint))
        return false;
    // Coincident ends make a full circle unless the angles say the arc is a tiny one: such a speck must not be
    // cut as a whole circle.
    double sweep = Sweep(m_startAngle, m_endAngle);
    // Example: with coincident ends, a sweep of 0 (equal angles) or of 2π (0 to 2π) is a full
    // circle. A sweep of 0.001 rad is a speck and stays open.
    return sweep == 0.0 || sweep > std::numbers::pi;
}

double CArcSegment::TotalSweep() const
{
    return IsClosed() ? kTwoPi : Sweep(m_startAngle, m_endAngle);
}

double CArcSegment::Length() const
{
    return m_radius * TotalSweep();
}

void CArcSegment::PointsFromAngles()
{
    m_start = PointAtAngle(m_startAngle);
    m_end = PointAtAngle(m_endAngle);
}

void CArcSegment::MakeFullCircleFrom(const CPoint3D& start)
{
    double angle = AngleOf(start);
    // At angle 0 the ends take 0 and 2π, so that Sweep gives a whole turn. The start is then
    // snapped to exactly angle 0.
    if (angle < GeomTol::kAngle || angle > kTwoPi - GeomTol::kAngle) {
        // From angle 0: the two ends of the turn, 0 and 2 pi, in the direction of travel.
        const bool ccw = IsCounterClockwise();
        m_startAngle = ccw ? 0.0 : kTwoPi;
        m_endAngle = ccw ? kTwoPi : 0.0;
        angle = 0.0;
    } else {
        // Elsewhere equal angles, which stay equal however they are brought into one turn; the coincident ends
        // tell the whole turn (IsClosed).
        m_startAngle = m_endAngle = angle;
    }
    // Both ends are put on the circle, even when the given start lay off it.
    m_start = m_end = PointAtAngle(angle);
}

void CArcSegment::Draw(IGeomDrawSink* sink, CDrawState& state)
{
    if (!sink)
        return;
    CGeomElement::Draw(sink, state);
    // A clockwise arc is passed with its angles swapped, so the sink always gets a
    // counterclockwise span. An arc shorter than kArcDrawMin is drawn as a line to its end.
    if (IsClosed())
        sink->Circle(m_centre.x, m_centre.y, m_centre.z, m_radius);
    else if (Length() >= GeomTol::kArcDrawMin && IsCounterClockwise())
        sink->Arc(m_centre.x, m_centre.y, m_centre.z, m_radius, m_startAngle, m_endAngle);
    else if (Length() >= GeomTol::kArcDrawMin)
        sink->Arc(m_centre.x, m_centre.y, m_centre.z, m_radius, m_endAngle, m_startAngle);
    else
        sink->LineTo(m_end.x, m_end.y, m_end.z);
}

void CArcSegment::WriteNative(std::FILE* file, CWriterState& state)
{
    if (!file)
        return;
    // Example: clockwise from 10° to 80°, a1 becomes −280, so the angle falls. Counterclockwise
    // from 350° to 10°, a0 becomes −10.
    double a0 = m_startAngle * kDegreesPerRadian;
    double a1 = m_endAngle * kDegreesPerRadian;
    // The controller reads the direction from the order of the angles.
    if (!IsCounterClockwise() && a0 < a1)
        a1 -= 360.0;
    if (IsCounterClockwise() && a1 < a0)
        a0 -= 360.0;
    // A whole circle that starts away from angle 0 has equal angles; written so it would be cut as nothing.
    if (IsClosed() && std::fabs(a1 - a0) < GeomTol::kAngle)
        a1 = IsCounterClockwise() ? a0 + 360.0 : a0 - 360.0;
    // The line is written only when the end moves away from the last written point, or for a
    // circle, whose end is its start. lastPoint moves on either way.
    bool moved = std::fabs(m_end.x - state.lastPoint.x) >= GeomTol::kPoint ||
                 std::fabs(m_end.y - state.lastPoint.y) >= GeomTol::kPoint;
    if (moved || IsClosed())
        fmt::print(file, "{:.5f} {:.5f} {:.5f} {:.5f} {:.5f} R\r\n", m_centre.x, m_centre.y, m_radius, a0, a1);
    state.lastPoint = m_end;
}

void CArcSegment::WriteGCode(std::FILE* file, CWriterState& state)
{
    if (!file)
        return;
    WritePowerStep(file, state);
    // An arc shorter than 0.001 goes out as a straight G01 move. A longer one needs a current
    // tool; without one, only the power step is written.
    if (Length() < kShortestGCodeArc) {
        std::fputs("G01", file);
        WriteAxisWords(file, state);
        std::fputs("\r\n", file);
    } else if (state.currentTool) {
        std::fputs(IsCounterClockwise() ? "G03" : "G02", file);
        WriteAxisWords(file, state);
        if (std::fabs(m_centre.x - state.lastPoint.x) > GeomTol::kPoint)
            fmt::print(file, " I{:.5f}", m_centre.x);
        if (std::fabs(m_centre.y - state.lastPoint.y) > GeomTol::kPoint)
            fmt::print(file, " J{:.5f}", m_centre.y);
        std::fputs("\r\n", file);
    }
    state.lastPoint = m_end;
}

void CArcSegment::Rotate(double sine, double cosine, double cx, double cy)
{
    // The centre always rotates. A circle is rebuilt from its rotated start, so its ends stay one
    // point on the rotated circle.
    m_centre = RotatePoint(m_centre, sine, cosine, cx, cy);
    if (IsClosed()) {
        MakeFullCircleFrom(RotatePoint(m_start, sine, cosine, cx, cy));
        return;
    }
    // An open arc has its end points rotated by the base class and takes its angles from them.
    CSegment::Rotate(sine, cosine, cx, cy);
    m_startAngle = AngleOf(m_start);
    m_endAngle = AngleOf(m_end);
}

void CArcSegment::Translate(double dx, double dy, double dz)
{
    CSegment::Translate(dx, dy, dz);
    m_centre.x += dx;
    m_centre.y += dy;
    m_centre.z += dz;
}

void CArcSegment::Scale(double sx, double sy, double sz)
{
    // mirror is true when exactly one axis flips, which reverses the direction of travel. The
    // radius scales by |sx| alone.
    bool mirror = (sx < 0.0) != (sy < 0.0);
    bool closed = IsClosed();
    if (mirror && !closed) {
        MirrorOpenArc(sx, sy, sz);
        return;
    }
    CSegment::Scale(sx, sy, sz);
    m_centre = {m_centre.x * sx, m_centre.y * sy, m_centre.z * sz};
    m_radius = std::fabs(sx) * m_radius;
    if (closed) {
        // A mirrored circle runs the other way round; rebuilding it through three points would fail, as its
        // start and end coincide, and the circle would be lost. It keeps its start where the scaled start
        // lies: its contour is entered there, and a circle begun elsewhere would be cut only from there on.
        if (mirror)
            SetCounterClockwise(!IsCounterClockwise());
        MakeFullCircleFrom(m_start);
    } else if (sx < 0.0 && sy < 0.0) {
        // A half turn: the points moved round the centre, the angles follow them.
        m_startAngle = AngleOf(m_start);
        m_endAngle = AngleOf(m_end);
    }
}

void CArcSegment::MirrorOpenArc(double sx, double sy, double sz)
{
    auto scaled = [&](const CPoint3D& p) { return CPoint3D{p.x * sx, p.y * sy, p.z * sz}; };
    // The midpoint is taken before anything moves and is then scaled, so the rebuilt arc passes
    // the mirror image of the old middle.
    CPoint3D mid = scaled(MidPoint());
    bool wasCounterClockwise = IsCounterClockwise();
    CSegment::Scale(sx, sy, sz);
    m_centre = scaled(m_centre);
    m_radius = std::fabs(sx) * m_radius;
    SetCounterClockwise(false);
    // On success, SetArcThrough sets the centre, radius, direction, angles and end points from the
    // three mirrored points.
    if (SetArcThrough(m_start, mid, m_end))
        return;
    // Too flat to rebuild through three points: keep the mirrored points, running the other way round.
    SetCounterClockwise(!wasCounterClockwise);
    m_startAngle = AngleOf(m_start);
    m_endAngle = AngleOf(m_end);
}

bool CArcSegment::IsEqual(const CGeomElement& other, bool ignoreZ) const
{
    return CGeomElement::IsEqual(other, ignoreZ) &&
           std::fabs(m_radius - static_cast<const CArcSegment&>(other).m_radius) < GeomTol::kAngle;
}

bool CArcSegment::CopyFrom(const CGeomElement& other)
{
    CSegment::CopyFrom(other);
    // From an element that is not an arc, only the base segment data is copied; the centre, radius
    // and angles keep their values. The result is always true.
    if (other.GetType() == kGeomArc) {
        const auto& arc = static_cast<const CArcSegment&>(other);
        m_centre = arc.m_centre;
        m_radius = arc.m_radius;
        m_startAngle = arc.m_startAngle;
        m_endAngle = arc.m_endAngle;
    }
    return true;
}

CBounds3D CArcSegment::GetBounds() const
{
    CBounds3D box;
    box.AddPoint(m_start);
    box.AddPoint(m_end);
    // The box holds both ends and each axis extreme (0, π/2, π, 3π/2) that the arc passes; a
    // circle passes all four. Example: counterclockwise from π/4 to 3π/4 adds only the top point.
    for (double angle : {0.0, std::numbers::pi / 2, std::numbers::pi, 3 * std::numbers::pi / 2}) {
        if (InSweep(angle))
            box.AddPoint(PointAtAngle(angle));
    }
    return box;
}

void CArcSegment::Reverse()
{
    std::swap(m_start, m_end);
    std::swap(m_startAngle, m_endAngle);
    SetCounterClockwise(!IsCounterClockwise());
}

bool CArcSegment::IntersectScanLine(double y, std::vector<double>& crossings) const
{
    CBounds3D box = GetBounds();
    // Outside the box, with kAlong to spare, there is no crossing. Every path here returns true.
    if (!(y >= box.Min().y - GeomTol::kAlong && y <= box.Max().y + GeomTol::kAlong))
        return true;
    // A line through the start gives one crossing at the start's x and nothing more; a line
    // through the end of an open arc adds no crossing.
    if (std::fabs(m_start.y - y) <= GeomTol::kAlong) {
        crossings.push_back(m_start.x);
        return true;
    }
    // |sine| > 1 means the line misses the circle, and NaN from a zero radius fails the same test.
    // Otherwise the circle meets that height at asin and at π − asin, and each angle is kept only
    // if it is in the sweep.
    double sine = (y - m_centre.y) / m_radius;
    if ((!IsClosed() && std::fabs(m_end.y - y) <= GeomTol::kAlong) || !(std::fabs(sine) <= 1.0))
        return true;
    double first = std::asin(sine);
    for (double angle : {NormaliseAngle(first), NormaliseAngle(std::numbers::pi - first)}) {
        if (InSweep(angle))
            crossings.push_back(m_centre.x + m_radius * std::cos(angle));
    }
    return true;
}

double CArcSegment::SignedArea() const
{
    // A circle gives ±πr². An open arc adds shoelace terms about the origin in 10° steps from the
    // start, plus a last term to the end. Example: a 25° sweep takes points at 10° and 20°, then
    // the end.
    if (IsClosed()) {
        double circle = std::numbers::pi * m_radius * m_radius;
        return IsCounterClockwise() ? circle : -circle;
    }
    double direction = IsCounterClockwise() ? 1.0 : -1.0;
    double step = kAreaStepDegrees / kDegreesPerRadian;
    int steps = static_cast<int>(Sweep(m_startAngle, m_endAngle) * kDegreesPerRadian / kAreaStepDegrees);
    double sum = 0.0;
    CPoint3D previous = m_start;
    auto addTerm = [&](const CPoint3D& next) {
        sum += previous.x * next.y - previous.y * next.x;
        previous = next;
    };
    for (int i = 1; i <= steps; ++i)
        addTerm(PointAtAngle(m_startAngle + direction * step * i));
    addTerm(m_end);
    return sum / 2.0;
}

int CArcSegment::Intersect(const CGeomElement& other, CPoint3D& point1, CPoint3D& point2) const
{
    if (other.GetType() == kGeomLine)
        return IntersectLineArc(static_cast<const CLineSegment&>(other), *this, point1, point2);
    if (other.GetType() == kGeomArc)
        return IntersectArcArc(*this, static_cast<const CArcSegment&>(other), point1, point2);
    return 0;
}

bool CArcSegment::Offset(double distance, int side)
{
    // A distance near zero changes nothing. The new radius is r − d·side for a counterclockwise
    // arc and r + d·side for a clockwise one; r = 5, d = 1, side = 1 counterclockwise gives 4. A
    // result below kPoint, or NaN, fails and leaves the arc unchanged. The angles stay, so the
    // ends move along their radii.
    if (std::fabs(distance) < GeomTol::kAngle)
        return true;
    double shift = distance * side;
    double radius = IsCounterClockwise() ? m_radius - shift : m_radius + shift;
    if (!(radius >= GeomTol::kPoint))
        return false;
    m_radius = radius;
    PointsFromAngles();
    return true;
}

bool CArcSegment::OffsetPoint(const CPoint3D& point, double distance, int side, CPoint3D& out) const
{
    double angle = AngleOf(point);
    // Left of a counterclockwise arc is toward the centre.
    double outward = (IsCounterClockwise() ? -1.0 : 1.0) * distance * side;
    out = {point.x + outward * std::cos(angle), point.y + outward * std::sin(angle), point.z};
    return true;
}

std::unique_ptr<CGeomElement> CArcSegment::SplitAt(const CPoint3D& point)
{
    // A split at either end gives no tail. Otherwise this arc keeps start..point, and the tail,
    // with the flags named in the mask, runs from the point to the old end.
    if (SamePoint(point, m_start, GeomTol::kPoint) || SamePoint(point, m_end, GeomTol::kPoint))
        return nullptr;
    double angle = AngleOf(point);
    auto tail = std::make_unique<CArcSegment>();
    tail->CopyAttributesFrom(*this, GeomFlags::kCarriedOnSplit | GeomFlags::kCounterClockwise);
    tail->SetArc(m_centre, m_radius, angle, m_endAngle, 0, 0);
    m_endAngle = angle;
    m_end = PointAtAngle(angle);
    return tail;
}

bool CArcSegment::SetStartPoint(const CPoint3D& point)
{
    return MoveEnd(point, true);
}

bool CArcSegment::SetEndPoint(const CPoint3D& point)
{
    return MoveEnd(point, false);
}

bool CArcSegment::MoveEnd(const CPoint3D& point, bool startEnd)
{
    CPoint3D& moving = startEnd ? m_start : m_end;
    double& movingAngle = startEnd ? m_startAngle : m_endAngle;
    const CPoint3D& fixed = startEnd ? m_end : m_start;
    double fixedAngle = startEnd ? m_endAngle : m_startAngle;
    // Moving one end onto the other collapses the arc, with equal points and equal angles. A point
    // within kAngle of the circle just moves that end.
    if (SamePoint(point, fixed, GeomTol::kPoint)) {
        moving = fixed;
        movingAngle = fixedAngle;
        return true;
    }
    if (std::fabs(DistanceXY(point, m_centre) - m_radius) < GeomTol::kAngle) {
        moving = point;
        movingAngle = AngleOf(point);
        return true;
    }
    // The radius stays: the centre moves to where a circle of that radius passes both ends.
    CPoint3D crossing1, crossing2;
    // The circles of radius r about the fixed end and the new point meet at the possible centres;
    // there are none when the points are more than 2r apart. The candidate nearer the old centre
    // is taken.
    if (!CircleCrossings(fixed, m_radius, point, m_radius, crossing1, crossing2))
        return false;
    CPoint3D centre = DistanceXY(crossing1, m_centre) <= DistanceXY(crossing2, m_centre) ? crossing1 : crossing2;
    centre.z = m_centre.z;
    CPoint3D start = startEnd ? point : m_start;
    CPoint3D end = startEnd ? m_end : point;
    SetArcFromPoints(centre, m_radius, start, end, 0, 0);
    return true;
}

bool CArcSegment::PointAtDistance(double distance, CPoint3D& out, bool fromEnd, bool allowBeyond) const
{
    return PointAtDistanceAlong(distance, out, fromEnd, allowBeyond);
}

bool CArcSegment::PointAlong(double distance, double, CPoint3D& out) const
{
    // A zero, negative or NaN radius fails. The distance becomes the angle s/r from the start in
    // the arc's direction, and it is not limited to the arc: 2πr comes back to the start.
    if (!(m_radius > 0.0))
        return false;
    double turn = distance / m_radius;
    out = PointAtAngle(m_startAngle + (IsCounterClockwise() ? turn : -turn));
    return true;
}

bool CArcSegment::TangentAt(const CPoint3D& point, CLineSegment& tangent) const
{
    double angle = AngleOf(point);
    double direction = IsCounterClockwise() ? 1.0 : -1.0;
    // A line one unit long from the point along the direction of travel: (−sin, cos) for a
    // counterclockwise arc, (sin, −cos) for a clockwise one.
    tangent.SetPoints(point, {point.x - direction * std::sin(angle), point.y + direction * std::cos(angle), point.z});
    return true;
}

int CArcSegment::ClosestPoint(const CPoint3D& point, CPoint3D& closest, double& distance) const
{
    // An arc shorter than kPoint, or of NaN length, is degenerate. A point whose angle lies
    // outside the sweep gets the nearer end. Inside, the foot lies on the circle in the point's
    // direction, and the distance is radial.
    if (!(Length() >= GeomTol::kPoint))
        return kClosestDegenerate;
    double angle = AngleOf(point);
    if (!InSweep(angle))
        return ClosestEnd(point, closest, distance);
    closest = PointAtAngle(angle);
    distance = std::fabs(DistanceXY(point, m_centre) - m_radius);
    if (SamePoint(closest, m_start, GeomTol::kPoint))
        return kClosestAtStart;
    if (SamePoint(closest, m_end, GeomTol::kPoint))
        return kClosestAtEnd;
    return kClosestInside;
}

CPoint3D CArcSegment::MidPoint() const
{
    double half = TotalSweep() / 2.0;
    return PointAtAngle(m_startAngle + (IsCounterClockwise() ? half : -half));
}

bool CArcSegment::IsPointOn(const CPoint3D& point, double tolerance) const
{
    if (IsNearEnd(point, tolerance))
        return true;
    // Besides the ends, a point counts when it is within kAngle of the circle radially and its
    // angle is in the sweep.
    return std::fabs(DistanceXY(point, m_centre) - m_radius) < GeomTol::kAngle && InSweep(AngleOf(point));
}

bool CArcSegment::CoversCircleWith(const CArcSegment& arc) const
{
    // Both measured along this arc from its start: where the other begins, and how far the two reach together.
    const double own = TotalSweep();
    const double other = arc.TotalSweep();
    const double from = Sweep(m_startAngle, arc.m_startAngle);
    const double reach = from <= own + GeomTol::kAngle ? std::max(own, from + other)
                                                       : (kTwoPi - from) + std::max(own, from + other - kTwoPi);
    return reach >= kTwoPi - GeomTol::kAngle;
}

bool CArcSegment::MergeOverlap(CGeomElement& other)
{
    // Only arcs with the same centre, radius and direction whose sweeps overlap are merged.
    // Identical arcs, and pairs that together would close the circle, return false and stay as
    // they are.
    if (other.GetType() != kGeomArc || GetBounds().IsDisjoint(other.GetBounds(), GeomTol::kPoint))
        return false;
    const auto& arc = static_cast<const CArcSegment&>(other);
    if (std::fabs(m_radius - arc.m_radius) >= GeomTol::kAngle || !SamePoint(m_centre, arc.m_centre, GeomTol::kPoint) ||
        IsCounterClockwise() != arc.IsCounterClockwise())
        return false;
    if (SamePoint(m_start, arc.m_start, GeomTol::kPoint) && SamePoint(m_end, arc.m_end, GeomTol::kPoint))
        return false;
    bool overlapping = InSweep(arc.m_startAngle) || InSweep(arc.m_endAngle) || arc.InSweep(m_startAngle) ||
                       arc.InSweep(m_endAngle);
    if (!overlapping || CoversCircleWith(arc))
        return false;
    // Both sweeps are measured with the old angles, before either end moves.
    double otherStart = arc.m_startAngle;
    double otherEnd = arc.m_endAngle;
    double thisStart = m_startAngle;
    double thisEnd = m_endAngle;
    // The start moves back to the other's start when that start lies outside this arc and this
    // start comes before this end going the arc's way from it. The end moves forward to the
    // other's end in the matching case. When the other lies inside this arc, neither end moves,
    // and the result is still true.
    bool extendStart = !InSweep(otherStart) && Sweep(otherStart, thisStart) < Sweep(otherStart, thisEnd);
    bool extendEnd = !InSweep(otherEnd) && Sweep(thisEnd, otherEnd) < Sweep(thisStart, otherEnd);
    if (extendStart)
        SetStartPoint(arc.m_start);
    if (extendEnd)
        SetEndPoint(arc.m_end);
    return true;
}
