#pragma once
// An element that holds its two ends as they are: a straight line or a circular arc.

#include "CGeomElement.h"

class CSegment : public CGeomElement {
public:
    CPoint3D StartPoint() const override { return m_start; }
    CPoint3D EndPoint() const override { return m_end; }
    void Rotate(double sine, double cosine, double cx, double cy) override;
    void Translate(double dx, double dy, double dz) override;
    void Scale(double sx, double sy, double sz) override;
    bool CopyFrom(const CGeomElement& other) override;
    bool SetStartPoint(const CPoint3D& point) override;
    bool SetEndPoint(const CPoint3D& point) override;

protected:
    CPoint3D m_end;
    CPoint3D m_start;
};
