#pragma once
// The run of points that holds a contour's lines. A plot's stroke has millions of points at one height, so
// x and y are kept per point and z once for the run; only when the points' heights differ (bit for bit) does
// each point get a z of its own. Points read back exactly as they were put in.

#include "CPoint3D.h"

#include <cstddef>
#include <memory>
#include <vector>

class PointRun {
public:
    PointRun() = default;
    PointRun(const PointRun& source);
    PointRun& operator=(const PointRun& source);
    PointRun(PointRun&&) noexcept = default;
    PointRun& operator=(PointRun&&) noexcept = default;

    std::size_t size() const { return m_xy.size(); }
    bool empty() const { return m_xy.empty(); }
    CPoint3D operator[](std::size_t i) const { return {m_xy[i].x, m_xy[i].y, m_z ? (*m_z)[i] : m_sharedZ}; }
    CPoint3D back() const { return (*this)[size() - 1]; }

    void reserve(std::size_t count);
    void push_back(const CPoint3D& point);
    void pop_back();
    void pop_front();
    void clear();
    void Reverse();
    bool AllFinite() const;
    // Calls change(CPoint3D&) on each point in turn and keeps what it made of it.
    template <class Change>
    void Transform(Change&& change);

private:
    struct XY {
        double x, y;
    };

    // Point i's new height, while a Transform that began with the shared height `before` runs.
    void TransformedZ(std::size_t i, double z, double before);
    // Gives every point a z of its own: the shared one, from `from` on the one the transform has not yet reached.
    void SplitZ(std::size_t from, double rest);

    std::vector<XY> m_xy;
    std::unique_ptr<std::vector<double>> m_z;  // per point; null while they share m_sharedZ
    double m_sharedZ = 0.0;
};

template <class Change>
void PointRun::Transform(Change&& change)
{
    const double before = m_sharedZ;
    for (std::size_t i = 0; i < size(); ++i) {
        CPoint3D point{m_xy[i].x, m_xy[i].y, m_z ? (*m_z)[i] : before};
        change(point);
        m_xy[i] = {point.x, point.y};
        TransformedZ(i, point.z, before);
    }
}
