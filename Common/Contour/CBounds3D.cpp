/*
 * Implements the axis-aligned box: building it from corners, resetting it to the empty sentinel
 * state or to a zero box, testing x–y overlap and containment with a tolerance, and moving or
 * scaling both corners. Reset brings back the empty state, where the minimum sits above the
 * maximum, and ScaleCorners rebuilds the box from that state.
 */
#include "CBounds3D.h"

#include <algorithm>

CBounds3D::CBounds3D(const CPoint3D& minCorner, const CPoint3D& maxCorner)
    : m_minX(minCorner.x), m_minY(minCorner.y), m_minZ(minCorner.z),
      m_maxX(maxCorner.x), m_maxY(maxCorner.y), m_maxZ(maxCorner.z)
{
}

void CBounds3D::Reset()
{
    *this = CBounds3D();
}

void CBounds3D::SetZero()
{
    *this = CBounds3D(CPoint3D{}, CPoint3D{});
}

// Disjoint needs a gap beyond the tolerance on only one axis. For example, with max x 10, the
// other's min x 10.5 and tolerance 0.2, the result is true.
bool CBounds3D::IsDisjoint(const CBounds3D& other, double tolerance) const
{
    return other.m_minX > m_maxX + tolerance || other.m_maxX < m_minX - tolerance ||
           other.m_minY > m_maxY + tolerance || other.m_maxY < m_minY - tolerance;
}

bool CBounds3D::Contains(const CPoint3D& p, double tolerance) const
{
    return p.x >= m_minX - tolerance && p.x <= m_maxX + tolerance && p.y >= m_minY - tolerance &&
           p.y <= m_maxY + tolerance;
}

void CBounds3D::Translate(double dx, double dy, double dz)
{
    m_minX += dx;
    m_maxX += dx;
    m_minY += dy;
    m_maxY += dy;
    m_minZ += dz;
    m_maxZ += dz;
}

void CBounds3D::ScaleCorners(double sx, double sy, double sz)
{
    // An empty box has to stay empty. Scaling the ±1e20 sentinels and adding them back would make
    // a huge box that is not empty.
    if (IsEmpty())
        return;
    // A mirror swaps the corners; the box is rebuilt from both so that min stays below max.
    CPoint3D a{m_minX * sx, m_minY * sy, m_minZ * sz};
    CPoint3D b{m_maxX * sx, m_maxY * sy, m_maxZ * sz};
    Reset();
    AddPoint(a);
    AddPoint(b);
}

CPoint3D CBounds3D::Centre() const
{
    return {(m_minX + m_maxX) / 2, (m_minY + m_maxY) / 2, (m_minZ + m_maxZ) / 2};
}
