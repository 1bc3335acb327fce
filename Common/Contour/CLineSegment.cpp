/*
 * Implements a straight segment held as two points, with its drawing, writing, intersection,
 * offset, split and distance queries. Length, slope, normals and most tests work in x and y only;
 * z is carried along at the ends and the start's z is used for points inside. The writers compare
 * against and then update the shared last point, so elements must be written in path order for the
 * skipped, unmoved words to be right. IntersectScanLine counts a crossing at a segment's start but
 * not at its end, relying on the next element in the contour to count the shared point.
 */
#include "CLineSegment.h"

#include "CArcSegment.h"
#include "GeomIntersections.h"
#include "GeomFlags.h"
#include "GeomTolerances.h"
#include "IGeomDrawSink.h"
#include "CWriterState.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {
// The slope reported for a vertical line, since dividing by a zero x run has no finite answer.
constexpr double kVerticalSlope = 1e16;

bool MovedXY(const CPoint3D& p, const CPoint3D& last)
{
    return std::fabs(p.x - last.x) >= GeomTol::kPoint || std::fabs(p.y - last.y) >= GeomTol::kPoint;
}
}  // namespace

void CLineSegment::SetPoints(const CPoint3D& start, const CPoint3D& end)
{
    m_start = start;
    m_end = end;
}

bool CLineSegment::IsVertical() const
{
    return std::fabs(m_end.x - m_start.x) < GeomTol::kAngle;
}

double CLineSegment::Slope() const
{
    if (IsVertical())
        return kVerticalSlope;
    return (m_end.y - m_start.y) / (m_end.x - m_start.x);
}

// Stretches about the start along the line. Example: (0,0) to (3,4) has length 5; SetLength(10)
// gives factor 2 and the end (6,8). A length within the tolerance of zero collapses the end onto
// the start, and a clearly negative one is refused.
bool CLineSegment::SetLength(double length)
{
    if (length < -GeomTol::kAlong)
        return false;
    if (length < GeomTol::kAlong) {
        m_end = m_start;
        return true;
    }
    double current = Length();
    if (!(current > 0.0))
        return false; // no direction to stretch along
    double factor = length / current;
    m_end = {m_start.x + (m_end.x - m_start.x) * factor, m_start.y + (m_end.y - m_start.y) * factor,
             m_start.z + (m_end.z - m_start.z) * factor};
    return true;
}

void CLineSegment::Draw(IGeomDrawSink* sink, CDrawState& state)
{
    if (!sink)
        return;
    CGeomElement::Draw(sink, state);
    sink->LineTo(m_end.x, m_end.y, m_end.z);
}

void CLineSegment::WriteNative(std::FILE* file, CWriterState& state)
{
    if (!file)
        return;
    // Moves shorter than 0.0001 in x and y write no line, but the last point is still updated so
    // the next element compares against this end.
    if (MovedXY(m_end, state.lastPoint))
        fmt::print(file, "{:.5f} {:.5f} AC\r\n", m_end.x, m_end.y);
    state.lastPoint = m_end;
}

void CLineSegment::WriteGCode(std::FILE* file, CWriterState& state)
{
    if (!file)
        return;
    WritePowerStep(file, state);
    bool moved = MovedXY(m_end, state.lastPoint) || std::fabs(m_end.z - state.lastPoint.z) >= GeomTol::kPoint;
    if (state.currentTool && moved) {
        // The rapid flag picks G00; otherwise the move is a feed, G01.
        std::fputs(HasFlag(GeomFlags::kRapid) ? "G00" : "G01", file);
        WriteAxisWords(file, state);
        std::fputs("\r\n", file);
    }
    state.lastPoint = m_end;
}

CBounds3D CLineSegment::GetBounds() const
{
    CBounds3D box;
    box.AddPoint(m_start);
    box.AddPoint(m_end);
    return box;
}

void CLineSegment::Reverse()
{
    std::swap(m_start, m_end);
}

bool CLineSegment::IntersectScanLine(double y, std::vector<double>& crossings) const
{
    double low = std::min(m_start.y, m_end.y) - GeomTol::kAlong;
    double high = std::max(m_start.y, m_end.y) + GeomTol::kAlong;
    if (!(y >= low && y <= high))
        return true;
    // A crossing exactly at the start is taken, one at the end is left for the next element, so a
    // shared corner is counted once.
    if (std::fabs(m_start.y - y) <= GeomTol::kAlong) {
        crossings.push_back(m_start.x);
    } else if (std::fabs(m_end.y - y) <= GeomTol::kAlong) {
        // The following element's start counts this crossing.
    } else if (IsVertical()) {
        crossings.push_back(m_start.x);
    } else {
        // Interpolates x at the scan height. Example: (0,0) to (4,2) at y 1 gives 0 + (-4)(1)/(-2)
        // = 2.
        crossings.push_back(m_start.x + (m_start.x - m_end.x) * (y - m_start.y) / (m_start.y - m_end.y));
    }
    return true;
}

double CLineSegment::SignedArea() const
{
    // The shoelace term of this edge; summed over a closed contour it gives the enclosed signed
    // area.
    return 0.5 * (m_start.x * m_end.y - m_start.y * m_end.x);
}

int CLineSegment::Intersect(const CGeomElement& other, CPoint3D& point1, CPoint3D& point2) const
{
    // The line-line case can only fill point1; other kinds of element give 0, no point.
    if (other.GetType() == kGeomLine)
        return IntersectLineLine(*this, static_cast<const CLineSegment&>(other), point1);
    if (other.GetType() == kGeomArc)
        return IntersectLineArc(*this, static_cast<const CArcSegment&>(other), point1, point2);
    return 0;
}

bool CLineSegment::LeftNormal(double& nx, double& ny) const
{
    double length = Length();
    if (!(length >= GeomTol::kPoint))
        return false;
    // The unit normal is the direction turned a quarter to the left, so side +1 moves left of
    // travel. Example: (0,0) to (10,0) has normal (0,1); Offset(2, -1) moves the line to y = -2.
    nx = -(m_end.y - m_start.y) / length;
    ny = (m_end.x - m_start.x) / length;
    return true;
}

bool CLineSegment::Offset(double distance, int side)
{
    double nx = 0, ny = 0;
    if (!LeftNormal(nx, ny))
        return false;
    double shift = distance * side;
    for (CPoint3D* p : {&m_start, &m_end}) {
        p->x += nx * shift;
        p->y += ny * shift;
    }
    return true;
}

bool CLineSegment::OffsetPoint(const CPoint3D& point, double distance, int side, CPoint3D& out) const
{
    double nx = 0, ny = 0;
    if (!LeftNormal(nx, ny))
        return false;
    out = {point.x + nx * distance * side, point.y + ny * distance * side, point.z};
    return true;
}

std::unique_ptr<CGeomElement> CLineSegment::SplitAt(const CPoint3D& point)
{
    // A point at either end makes no split and returns null.
    if (SamePoint(point, m_start, GeomTol::kPoint) || SamePoint(point, m_end, GeomTol::kPoint))
        return nullptr;
    auto tail = std::make_unique<CLineSegment>(point, m_end);
    // The tail keeps only the flag bits meant to survive a split, plus the power.
    tail->CopyAttributesFrom(*this, GeomFlags::kCarriedOnSplit);
    m_end = point;
    return tail;
}

double CLineSegment::Length() const
{
    // Only x and y count, so a line that changes only in z has length zero.
    return std::hypot(m_end.x - m_start.x, m_end.y - m_start.y);
}

bool CLineSegment::PointAtDistance(double distance, CPoint3D& out, bool fromEnd, bool allowBeyond) const
{
    return PointAtDistanceAlong(distance, out, fromEnd, allowBeyond);
}

bool CLineSegment::PointAlong(double distance, double length, CPoint3D& out) const
{
    if (!(length > 0.0))
        return false;
    double t = distance / length;
    // z is held at the start's value rather than interpolated.
    out = {m_start.x + (m_end.x - m_start.x) * t, m_start.y + (m_end.y - m_start.y) * t, m_start.z};
    return true;
}

bool CLineSegment::TangentAt(const CPoint3D& point, CLineSegment& tangent) const
{
    // The tangent takes this line's attributes, then the same direction and length placed at the
    // given point.
    tangent.CopyFrom(*this);
    tangent.SetPoints(point, {point.x + m_end.x - m_start.x, point.y + m_end.y - m_start.y,
                              point.z + m_end.z - m_start.z});
    return true;
}

int CLineSegment::ClosestPoint(const CPoint3D& point, CPoint3D& closest, double& distance) const
{
    double length = Length();
    if (!(length >= GeomTol::kPoint))
        return kClosestDegenerate;
    double dx = m_end.x - m_start.x;
    double dy = m_end.y - m_start.y;
    // t is the projection of the point onto the line as a fraction of its length. Example: (0,0)
    // to (10,0) with point (4,3) gives t = 40/100 = 0.4, closest (4,0), distance 3, inside. A t
    // outside 0 to 1 falls back to the nearer end.
    double t = ((point.x - m_start.x) * dx + (point.y - m_start.y) * dy) / (length * length);
    if (t < 0.0 || t > 1.0)
        return ClosestEnd(point, closest, distance);
    closest = {m_start.x + dx * t, m_start.y + dy * t, m_start.z + (m_end.z - m_start.z) * t};
    distance = DistanceXY(point, closest);
    if (SamePoint(closest, m_start, GeomTol::kPoint))
        return kClosestAtStart;
    if (SamePoint(closest, m_end, GeomTol::kPoint))
        return kClosestAtEnd;
    return kClosestInside;
}

bool CLineSegment::IsPointOn(const CPoint3D& point, double tolerance) const
{
    if (IsNearEnd(point, tolerance))
        return true;
    if (!GetBounds().Contains(point, tolerance))
        return false;
    if (IsVertical())
        return std::fabs(point.x - m_start.x) < GeomTol::kAngle;
    CLineSegment toPoint(m_start, point);
    // A point off the ends must lie in the box and give the same slope from the start, within the
    // slope tolerance.
    return std::fabs(toPoint.Slope() - Slope()) <= GeomTol::kSlopeAgree;
}

bool CLineSegment::MergeOverlap(CGeomElement& other)
{
    if (other.GetType() != kGeomLine || GetBounds().IsDisjoint(other.GetBounds(), GeomTol::kPoint))
        return false;
    const auto& line = static_cast<const CLineSegment&>(other);
    if (std::fabs(Slope() - line.Slope()) > GeomTol::kSlopeAgree ||
        std::fabs(Intercept() - line.Intercept()) > GeomTol::kPoint)
        return false;
    // For collinear lines not through the origin, opposite signs of this term mean the two run
    // opposite ways, and such lines are not merged.
    if (SignedArea() * line.SignedArea() < 0.0)
        return false;
    for (const CPoint3D& p : {line.StartPoint(), line.EndPoint()}) {
        // The box is read again on each pass, so the second end is tested against the line as the
        // first end may have widened it; an end outside moves whichever end of this line is nearer
        // to it.
        if (GetBounds().Contains(p, GeomTol::kAngle))
            continue;
        if (DistanceXY(p, m_end) <= DistanceXY(p, m_start))
            SetEndPoint(p);
        else
            SetStartPoint(p);
    }
    return true;
}
