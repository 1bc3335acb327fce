#pragma once
// Axis-aligned box of the contour library. An empty box has its minimum above its maximum, so that the first
// point taken in sets both corners.

#include "CPoint3D.h"

#include <algorithm>

class CBounds3D {
public:
    static constexpr double kEmptyMin = 1e20;
    static constexpr double kEmptyMax = -1e20;

    CBounds3D() = default;
    CBounds3D(const CPoint3D& minCorner, const CPoint3D& maxCorner);
    CBounds3D(const CBounds3D&) = default;
    CBounds3D& operator=(const CBounds3D&) = default;

    void Reset();
    // A box with all six values 0 (what an element without geometry reports).
    void SetZero();
    bool IsEmpty() const { return m_minX > m_maxX; }

    // Inline: a plot's contours take their boxes in millions of times.
    void AddPoint(const CPoint3D& p)
    {
        m_minX = std::min(m_minX, p.x);
        m_minY = std::min(m_minY, p.y);
        m_minZ = std::min(m_minZ, p.z);
        m_maxX = std::max(m_maxX, p.x);
        m_maxY = std::max(m_maxY, p.y);
        m_maxZ = std::max(m_maxZ, p.z);
    }
    void AddBounds(const CBounds3D& other)
    {
        AddPoint(other.Min());
        AddPoint(other.Max());
    }
    // Apart by more than the tolerance in x or in y; z is not tested.
    bool IsDisjoint(const CBounds3D& other, double tolerance) const;
    // Inside in x and y, the box widened by the tolerance.
    bool Contains(const CPoint3D& p, double tolerance) const;

    void Translate(double dx, double dy, double dz);
    void ScaleCorners(double sx, double sy, double sz);

    CPoint3D Min() const { return {m_minX, m_minY, m_minZ}; }
    CPoint3D Max() const { return {m_maxX, m_maxY, m_maxZ}; }
    CPoint3D Centre() const;
    double Width() const { return m_maxX - m_minX; }
    double Height() const { return m_maxY - m_minY; }

private:
    double m_minX = kEmptyMin;
    double m_minY = kEmptyMin;
    double m_minZ = kEmptyMin;
    double m_maxX = kEmptyMax;
    double m_maxY = kEmptyMax;
    double m_maxZ = kEmptyMax;
};
