#pragma once
// A circular element. Angles are radians in [0, 2π]; flags bit 7 set means counterclockwise. A full circle is
// stored from 0 to 2π (counterclockwise) or from 2π to 0 (clockwise), its start and end point at angle 0.

#include "CSegment.h"

class CArcSegment : public CSegment {
public:
    CArcSegment() = default;

    // An angle brought into [0, 2π]; NaN and infinities become 0.
    static double NormaliseAngle(double angle);

    void SetArc(const CPoint3D& centre, double radius, double startAngle, double endAngle, std::uint8_t flags1,
                std::uint8_t flags2);
    void SetArcFromPoints(const CPoint3D& centre, double radius, const CPoint3D& start, const CPoint3D& end,
                          std::uint8_t flags1, std::uint8_t flags2);
    // The arc from p1 through p2 to p3, its direction taken from the points; false for collinear points.
    bool SetArcThrough(const CPoint3D& p1, const CPoint3D& p2, const CPoint3D& p3);

    CPoint3D PointAtAngle(double angle) const;
    double AngleOf(const CPoint3D& point) const;
    bool InSweep(double angle) const;
    // The angle travelled from a0 to a1 in this arc's direction.
    double Sweep(double a0, double a1) const;

    const CPoint3D& Centre() const { return m_centre; }
    double Radius() const { return m_radius; }
    double StartAngle() const { return m_startAngle; }
    double EndAngle() const { return m_endAngle; }

    void Draw(IGeomDrawSink* sink, CDrawState& state) override;
    void WriteNative(std::FILE* file, CWriterState& state) override;
    void WriteGCode(std::FILE* file, CWriterState& state) override;
    void Rotate(double sine, double cosine, double cx, double cy) override;
    void Translate(double dx, double dy, double dz) override;
    void Scale(double sx, double sy, double sz) override;
    bool IsEqual(const CGeomElement& other, bool ignoreZ) const override;
    bool IsClosed() const override;
    bool CopyFrom(const CGeomElement& other) override;
    std::uint8_t GetType() const override { return kGeomArc; }
    CBounds3D GetBounds() const override;
    void Reverse() override;
    bool IntersectScanLine(double y, std::vector<double>& crossings) const override;
    double SignedArea() const override;
    int Intersect(const CGeomElement& other, CPoint3D& point1, CPoint3D& point2) const override;
    bool Offset(double distance, int side) override;
    std::unique_ptr<CGeomElement> SplitAt(const CPoint3D& point) override;
    double Length() const override;
    bool SetStartPoint(const CPoint3D& point) override;
    bool SetEndPoint(const CPoint3D& point) override;
    bool PointAtDistance(double distance, CPoint3D& out, bool fromEnd, bool allowBeyond) const override;
    bool TangentAt(const CPoint3D& point, CLineSegment& tangent) const override;
    bool OffsetPoint(const CPoint3D& point, double distance, int side, CPoint3D& out) const override;
    int ClosestPoint(const CPoint3D& point, CPoint3D& closest, double& distance) const override;
    CPoint3D MidPoint() const override;
    bool IsPointOn(const CPoint3D& point, double tolerance) const override;
    bool MergeOverlap(CGeomElement& other) override;

protected:
    bool PointAlong(double distance, double length, CPoint3D& out) const override;

private:
    // The sweep of the whole arc: 2π for a full circle.
    double TotalSweep() const;
    // Whether this arc and another of its circle and direction cover the circle whole together. Merged, one
    // arc would have to swallow the other's end (the arc that closes a circle): such arcs are not merged.
    bool CoversCircleWith(const CArcSegment& arc) const;
    // Start and end points from the angles (z of the centre).
    void PointsFromAngles();
    // A full circle in this arc's direction that starts and ends at the angle of `start`: where its contour,
    // moved with it, still starts it.
    void MakeFullCircleFrom(const CPoint3D& start);
    void MirrorOpenArc(double sx, double sy, double sz);
    // Moves one end of the arc to a point; the other end stays.
    bool MoveEnd(const CPoint3D& point, bool startEnd);

    CPoint3D m_centre;
    double m_radius = 0.0;
    double m_startAngle = 0.0;
    double m_endAngle = 0.0;
};
