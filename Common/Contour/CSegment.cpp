/*
 * Applies transforms and point setters to the two stored ends alike, shared by the line and arc
 * elements.
 */
#include "CSegment.h"

void CSegment::Rotate(double sine, double cosine, double cx, double cy)
{
    m_start = RotatePoint(m_start, sine, cosine, cx, cy);
    m_end = RotatePoint(m_end, sine, cosine, cx, cy);
}

void CSegment::Translate(double dx, double dy, double dz)
{
    for (CPoint3D* p : {&m_start, &m_end}) {
        p->x += dx;
        p->y += dy;
        p->z += dz;
    }
}

void CSegment::Scale(double sx, double sy, double sz)
{
    for (CPoint3D* p : {&m_start, &m_end}) {
        p->x *= sx;
        p->y *= sy;
        p->z *= sz;
    }
}

bool CSegment::CopyFrom(const CGeomElement& other)
{
    // The base copy comes first; the ends are then read through the virtual accessors, so any
    // element kind can be the source.
    CGeomElement::CopyFrom(other);
    m_start = other.StartPoint();
    m_end = other.EndPoint();
    return true;
}

bool CSegment::SetStartPoint(const CPoint3D& point)
{
    m_start = point;
    return true;
}

bool CSegment::SetEndPoint(const CPoint3D& point)
{
    m_end = point;
    return true;
}
