#pragma once
// The run of points that holds a contour's lines. A plot's stroke has millions of points at one height, so
// x and y are kept per point and z once for the run; only when the points' heights differ (bit for bit) does
// each point get a z of its own. Points read back exactly as they were put in.
//
// Most strokes of a CAD program's plot (hatching, text) are a single line, and a plot holds millions of them:
// a run of up to two points keeps them inside itself, with no memory of their own on the heap, and the run as a
// whole is no larger than a vector with a height beside it.

#include "CPoint3D.h"

#include <cstddef>
#include <cstdint>

class PointRun {
public:
    PointRun() = default;
    PointRun(const PointRun& source);
    PointRun& operator=(const PointRun& source);
    PointRun(PointRun&& source) noexcept;
    PointRun& operator=(PointRun&& source) noexcept;
    ~PointRun();

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    CPoint3D operator[](std::size_t i) const
    {
        const XY& p = Points()[i];
        return {p.x, p.y, m_ownHeights ? m_heights[i] : m_sharedZ};
    }
    CPoint3D back() const { return (*this)[size() - 1]; }

    // Room for so many points; more than 2^31 - 1 throws std::length_error.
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
    static constexpr std::uint32_t kInPlace = 2;

    bool OnHeap() const { return m_capacity > kInPlace; }
    XY* Points() { return OnHeap() ? m_onHeap : m_inPlace; }
    const XY* Points() const { return OnHeap() ? m_onHeap : m_inPlace; }
    // Moves the points (and heights) into room for `capacity` points, which is more than there is.
    void Reallocate(std::size_t capacity);
    // Back to one shared height, the points' own ones let go of.
    void ShareHeight(double z);
    // Point i's new height, while a Transform that began with the shared height `before` runs.
    void TransformedZ(std::size_t i, double z, double before);
    // Gives every point a z of its own: the shared one, from `from` on the one the transform has not yet reached.
    void SplitZ(std::size_t from, double rest);
    void Release();

    union {
        XY m_inPlace[kInPlace] = {};
        XY* m_onHeap;  // while the capacity is more than kInPlace
    };
    std::uint32_t m_size = 0;
    std::uint32_t m_capacity : 31 = kInPlace;
    std::uint32_t m_ownHeights : 1 = 0;
    union {
        double m_sharedZ = 0.0;
        double* m_heights;  // one a point, room for the capacity, while m_ownHeights is set
    };
};

template <class Change>
void PointRun::Transform(Change&& change)
{
    const double before = m_ownHeights ? 0.0 : m_sharedZ;
    XY* points = Points();
    for (std::size_t i = 0; i < size(); ++i) {
        CPoint3D point{points[i].x, points[i].y, m_ownHeights ? m_heights[i] : before};
        change(point);
        points[i] = {point.x, point.y};
        TransformedZ(i, point.z, before);
    }
}
