/*
 * Gives the base element the default behaviour that lines, arcs and contours override or build on.
 * The base has no geometry, so its transforms do nothing, its ends are the origin and its queries
 * answer false, zero or null. The shared helpers (nearer end, point near an end, flag and power
 * copying, power step, axis words, point at a distance) are written in terms of the virtual
 * StartPoint, EndPoint and Length, so they work for any kind. G-code writing reads the shared
 * writer state for the last point, spindle value and current tool.
 */
#include "CGeomElement.h"

#include "CLineSegment.h"
#include "CToolDefinition.h"
#include "CWriterState.h"
#include "GeomTolerances.h"
#include "IGeomDrawSink.h"

#include <fmt/format.h>

#include <cmath>

CPoint3D RotatePoint(const CPoint3D& p, double sine, double cosine, double cx, double cy)
{
    double dx = p.x - cx;
    double dy = p.y - cy;
    // A point within 0.0001 of the centre is returned unchanged. For example, (2,0) turned about
    // (1,0) with sine 1 and cosine 0 gives dx 1, dy 0 and so (1,1).
    if (std::fabs(dx) < GeomTol::kPoint && std::fabs(dy) < GeomTol::kPoint)
        return p;
    return {cx + (dx * cosine - dy * sine), cy + (dy * cosine + dx * sine), p.z};
}

void CGeomElement::Draw(IGeomDrawSink* sink, CDrawState&)
{
    if (sink)
    {
        const CPoint3D start = StartPoint();
        // Only the pen move to the start is made here; subclasses then draw from it.
        sink->MoveTo(start.x, start.y, start.z);
    }
}

void CGeomElement::WriteNative(std::FILE*, CWriterState&)
{
}

void CGeomElement::WriteGCode(std::FILE* file, CWriterState& state)
{
    WritePowerStep(file, state);
}

void CGeomElement::WritePowerStep(std::FILE* file, CWriterState& state) const
{
    // A power below zero (the default -1) means no spindle change; nothing is written either when
    // the state already holds this value or when there is no current tool.
    if (!file || m_power < 0 || m_power == state.spindleValue || !state.currentTool)
        return;
    state.currentTool->SpindleSpeed(file, state, m_power);
}

void CGeomElement::WriteAxisWords(std::FILE* file, const CWriterState& state) const
{
    if (!file)
        return;
    const CPoint3D end = EndPoint();
    // Each axis is compared with the state's last point and written only when it moved; these
    // calls leave the last point as it is, so the caller must update it.
    if (std::fabs(end.x - state.lastPoint.x) > GeomTol::kPoint)
        fmt::print(file, " X{:.5f}", end.x);
    if (std::fabs(end.y - state.lastPoint.y) > GeomTol::kPoint)
        fmt::print(file, " Y{:.5f}", end.y);
    if (std::fabs(end.z - state.lastPoint.z) > GeomTol::kPoint)
        fmt::print(file, " Z{:.5f}", end.z + state.ZOffset());
}

// The base element has no geometry to move.
void CGeomElement::Rotate(double, double, double, double)
{
}

void CGeomElement::Translate(double, double, double)
{
}

void CGeomElement::Scale(double, double, double)
{
}

bool CGeomElement::IsEqual(const CGeomElement& other, bool ignoreZ) const
{
    // The power is not compared; the type and the flags must match exactly.
    if (GetType() != other.GetType() || m_flags != other.m_flags)
        return false;
    auto same = [ignoreZ](const CPoint3D& a, const CPoint3D& b) {
        // With ignoreZ only x and y must agree within 0.0001.
        return ignoreZ ? SamePointXY(a, b, GeomTol::kPoint) : SamePoint(a, b, GeomTol::kPoint);
    };
    return same(StartPoint(), other.StartPoint()) && same(EndPoint(), other.EndPoint());
}

bool CGeomElement::IsClosed() const
{
    return SamePoint(StartPoint(), EndPoint(), GeomTol::kPoint);
}

bool CGeomElement::CopyFrom(const CGeomElement& other)
{
    m_flags = other.m_flags;
    m_power = other.m_power;
    return true;
}

void CGeomElement::CopyAttributesFrom(const CGeomElement& other, std::uint8_t flagMask)
{
    m_flags = static_cast<std::uint8_t>(other.m_flags & flagMask);
    m_power = other.m_power;
}

CBounds3D CGeomElement::GetBounds() const
{
    CBounds3D box;
    // A zeroed box, not one grown from points.
    box.SetZero();
    return box;
}

bool CGeomElement::IntersectScanLine(double, std::vector<double>&) const
{
    // Adds no crossing and still reports success.
    return true;
}

int CGeomElement::Intersect(const CGeomElement&, CPoint3D&, CPoint3D&) const
{
    return 0;
}

bool CGeomElement::Offset(double, int)
{
    return true;
}

std::unique_ptr<CGeomElement> CGeomElement::SplitAt(const CPoint3D&)
{
    return nullptr;
}

bool CGeomElement::SetStartPoint(const CPoint3D&)
{
    return true;
}

bool CGeomElement::SetEndPoint(const CPoint3D&)
{
    return true;
}

bool CGeomElement::PointAtDistance(double, CPoint3D&, bool, bool) const
{
    return false;
}

bool CGeomElement::PointAtDistanceAlong(double distance, CPoint3D& out, bool fromEnd, bool allowBeyond) const
{
    const double length = Length();
    // Example: with length 10, fromEnd and distance 3, the distance becomes 7, which then goes to
    // PointAlong(7, 10).
    if (fromEnd)
        distance = length - distance;
    // With allowBeyond a distance outside the element is passed on to PointAlong unchecked.
    if (!allowBeyond && (distance < -GeomTol::kAlong || distance > length + GeomTol::kAlong))
        return false;
    // Distances within the tolerance of either end return that end exactly, so PointAlong only
    // ever sees a point strictly between them.
    if (std::fabs(distance) < GeomTol::kAlong) {
        out = StartPoint();
        return true;
    }
    if (std::fabs(length - distance) < GeomTol::kAlong) {
        out = EndPoint();
        return true;
    }
    return PointAlong(distance, length, out);
}

bool CGeomElement::PointAlong(double, double, CPoint3D&) const
{
    return false;
}

bool CGeomElement::TangentAt(const CPoint3D&, CLineSegment&) const
{
    return false;
}

bool CGeomElement::StartTangent(CLineSegment& tangent) const
{
    return TangentAt(StartPoint(), tangent);
}

bool CGeomElement::EndTangent(CLineSegment& tangent) const
{
    return TangentAt(EndPoint(), tangent);
}

bool CGeomElement::OffsetPoint(const CPoint3D&, double, int, CPoint3D&) const
{
    return false;
}

int CGeomElement::ClosestPoint(const CPoint3D& point, CPoint3D& closest, double& distance) const
{
    return ClosestEnd(point, closest, distance);
}

int CGeomElement::ClosestEnd(const CPoint3D& point, CPoint3D& closest, double& distance) const
{
    const CPoint3D start = StartPoint(), end = EndPoint();
    double toStart = DistanceXY(point, start);
    double toEnd = DistanceXY(point, end);
    // Distances are in x and y only; on a tie the start wins.
    if (toStart <= toEnd) {
        closest = start;
        distance = toStart;
        return kClosestAtStart;
    }
    closest = end;
    distance = toEnd;
    return kClosestAtEnd;
}

CPoint3D CGeomElement::MidPoint() const
{
    const CPoint3D start = StartPoint(), end = EndPoint();
    return {(start.x + end.x) / 2, (start.y + end.y) / 2, (start.z + end.z) / 2};
}

bool CGeomElement::IsPointOn(const CPoint3D& point, double tolerance) const
{
    return IsNearEnd(point, tolerance);
}

bool CGeomElement::IsNearEnd(const CPoint3D& point, double tolerance) const
{
    return SamePointXY(point, StartPoint(), tolerance) || SamePointXY(point, EndPoint(), tolerance);
}

bool CGeomElement::MergeOverlap(CGeomElement& other)
{
    // True only when both are of the same kind and their boxes come within 0.0001 of each other;
    // the base merges nothing itself.
    return GetType() == other.GetType() && !GetBounds().IsDisjoint(other.GetBounds(), GeomTol::kPoint);
}
