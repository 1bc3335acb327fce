#pragma once
// One element of a drawing: a straight line, a circular arc (both CSegment) or (CContour) a whole contour. Elements
// are owned by the contour that holds them and destroyed through the virtual destructor. Each kind keeps its ends
// its own way: a plot's one-line contour tells them from its points instead of holding them twice.

#include "CBounds3D.h"
#include "CPoint3D.h"
#include "GeomFlags.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

class CLineSegment;
class IGeomDrawSink;
struct CDrawState;
struct CWriterState;

// Kinds reported by CGeomElement::GetType.
enum GeomType : std::uint8_t { kGeomBase = 0, kGeomContour = 1, kGeomLine = 2, kGeomArc = 3 };

// Results of CGeomElement::ClosestPoint.
enum ClosestAt : int { kClosestDegenerate = 0, kClosestAtStart = 1, kClosestInside = 2, kClosestAtEnd = 3 };

class CGeomElement {
public:
    CGeomElement() = default;
    virtual ~CGeomElement() = default;
    CGeomElement(const CGeomElement&) = delete;
    CGeomElement& operator=(const CGeomElement&) = delete;

    // The virtual operations keep the order in which the outside linker and nester know them.
    virtual void Draw(IGeomDrawSink* sink, CDrawState& state);
    virtual void WriteNative(std::FILE* file, CWriterState& state);
    virtual void WriteGCode(std::FILE* file, CWriterState& state);
    virtual void Rotate(double sine, double cosine, double cx, double cy);
    virtual void Translate(double dx, double dy, double dz);
    virtual void Scale(double sx, double sy, double sz);
    virtual bool IsEqual(const CGeomElement& other, bool ignoreZ) const;
    virtual bool IsClosed() const;
    virtual bool CopyFrom(const CGeomElement& other);
    virtual std::uint8_t GetType() const { return kGeomBase; }
    virtual bool IsContour() const { return false; }
    virtual CBounds3D GetBounds() const;
    virtual void Reverse() {}
    virtual bool IntersectScanLine(double y, std::vector<double>& crossings) const;
    virtual double SignedArea() const { return 0.0; }
    // Bit 0: first point valid, bit 1: second point valid.
    virtual int Intersect(const CGeomElement& other, CPoint3D& point1, CPoint3D& point2) const;
    // Side +1 is left of the direction of travel, -1 right.
    virtual bool Offset(double distance, int side);
    // The part from the point to the old end, owned by the caller; this element then ends at the point.
    virtual std::unique_ptr<CGeomElement> SplitAt(const CPoint3D& point);
    virtual double Length() const { return 0.0; }
    virtual bool SetStartPoint(const CPoint3D& point);
    virtual bool SetEndPoint(const CPoint3D& point);
    virtual bool PointAtDistance(double distance, CPoint3D& out, bool fromEnd, bool allowBeyond) const;
    virtual bool TangentAt(const CPoint3D& point, CLineSegment& tangent) const;
    virtual bool StartTangent(CLineSegment& tangent) const;
    virtual bool EndTangent(CLineSegment& tangent) const;
    virtual bool OffsetPoint(const CPoint3D& point, double distance, int side, CPoint3D& out) const;
    virtual int ClosestPoint(const CPoint3D& point, CPoint3D& closest, double& distance) const;
    virtual CPoint3D MidPoint() const;
    virtual bool IsPointOn(const CPoint3D& point, double tolerance) const;
    virtual bool MergeOverlap(CGeomElement& other);

    // The base element has no geometry: its ends are the origin.
    virtual CPoint3D StartPoint() const { return {}; }
    virtual CPoint3D EndPoint() const { return {}; }
    std::uint8_t Flags() const { return m_flags; }
    void SetFlags(std::uint8_t flags) { m_flags = flags; }
    bool HasFlag(std::uint8_t bit) const { return (m_flags & bit) != 0; }
    int Power() const { return m_power; }
    void SetPower(int power) { m_power = power; }
    bool IsCounterClockwise() const { return HasFlag(GeomFlags::kCounterClockwise); }
    void SetCounterClockwise(bool on)
    {
        m_flags = on ? (m_flags | GeomFlags::kCounterClockwise) : (m_flags & ~GeomFlags::kCounterClockwise);
    }
    // Start and end points both free of NaN and infinity.
    bool HasFinitePoints() const { return StartPoint().IsFinite() && EndPoint().IsFinite(); }
    // The G-code axis words of the end point for the axes that moved by more than 0.0001 since the last point.
    void WriteAxisWords(std::FILE* file, const CWriterState& state) const;

protected:
    // Base rule of ClosestPoint: the nearer end point (the start on a tie).
    int ClosestEnd(const CPoint3D& point, CPoint3D& closest, double& distance) const;
    // Base rule of IsPointOn: near the start or the end in x and y.
    bool IsNearEnd(const CPoint3D& point, double tolerance) const;
    // Takes over the given flag bits and the power of another element (the parts of a split keep them).
    void CopyAttributesFrom(const CGeomElement& other, std::uint8_t flagMask);
    // The base G-code step: a spindle change to this element's power.
    void WritePowerStep(std::FILE* file, CWriterState& state) const;
    // PointAtDistance of a single line or arc: the distance is measured from the chosen end and checked
    // against the length (unless allowBeyond), the two ends are answered exactly, PointAlong the rest.
    bool PointAtDistanceAlong(double distance, CPoint3D& out, bool fromEnd, bool allowBeyond) const;
    // The point at a distance from the start, strictly between the ends; length is Length().
    virtual bool PointAlong(double distance, double length, CPoint3D& out) const;

    std::uint8_t m_flags = 0;
    int m_power = -1;
};

// Rotates a point about (cx, cy) in the plane; a point on the centre stays where it is.
CPoint3D RotatePoint(const CPoint3D& p, double sine, double cosine, double cx, double cy);
