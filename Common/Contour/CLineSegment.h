#pragma once
// A straight element from its start point to its end point.

#include "CSegment.h"

class CLineSegment : public CSegment {
public:
    CLineSegment() = default;
    CLineSegment(const CPoint3D& start, const CPoint3D& end) { SetPoints(start, end); }

    void SetPoints(const CPoint3D& start, const CPoint3D& end);
    // Rise over run; 1e16 for a vertical line.
    double Slope() const;
    bool IsVertical() const;
    // Moves the end along the line so that the line gets the length; false for a negative length.
    bool SetLength(double length);

    void Draw(IGeomDrawSink* sink, CDrawState& state) override;
    void WriteNative(std::FILE* file, CWriterState& state) override;
    void WriteGCode(std::FILE* file, CWriterState& state) override;
    std::uint8_t GetType() const override { return kGeomLine; }
    CBounds3D GetBounds() const override;
    void Reverse() override;
    bool IntersectScanLine(double y, std::vector<double>& crossings) const override;
    double SignedArea() const override;
    int Intersect(const CGeomElement& other, CPoint3D& point1, CPoint3D& point2) const override;
    bool Offset(double distance, int side) override;
    std::unique_ptr<CGeomElement> SplitAt(const CPoint3D& point) override;
    double Length() const override;
    bool PointAtDistance(double distance, CPoint3D& out, bool fromEnd, bool allowBeyond) const override;
    bool TangentAt(const CPoint3D& point, CLineSegment& tangent) const override;
    bool OffsetPoint(const CPoint3D& point, double distance, int side, CPoint3D& out) const override;
    int ClosestPoint(const CPoint3D& point, CPoint3D& closest, double& distance) const override;
    bool IsPointOn(const CPoint3D& point, double tolerance) const override;
    bool MergeOverlap(CGeomElement& other) override;

protected:
    bool PointAlong(double distance, double length, CPoint3D& out) const override;

private:
    // The unit normal to the left of the direction of travel; false for a line shorter than 0.0001.
    bool LeftNormal(double& nx, double& ny) const;
    double Intercept() const { return m_start.y - Slope() * m_start.x; }
};
