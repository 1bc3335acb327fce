/*
 * Implements a small-buffer point container. Up to two XY pairs live inside the object and more go
 * to the heap. The z values live in one shared double until a point's height differs bit for bit;
 * SplitZ then allocates a per-point array. The capacity decides which member of the points union
 * is live (above kInPlace means the heap). m_ownHeights decides which member of the heights union
 * is live. Every method keeps both flags matched to the live members.
 */
#include "PointRun.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

// The capacity is kept in 31 bits; a contour never comes near that many points.
constexpr std::size_t kMostPoints = 0x7fffffff;

bool SameBits(double a, double b)
{
    // Bitwise, unlike ==: 0.0 and -0.0 differ, while two NaNs with the same bits are equal.
    return std::memcmp(&a, &b, sizeof(double)) == 0;
}

}  // namespace

PointRun::PointRun(const PointRun& source)
{
    // Heap room is sized to the source's point count, not to its capacity.
    if (source.m_size > kInPlace)
        Reallocate(source.m_size);
    std::copy_n(source.Points(), source.m_size, Points());
    if (source.m_ownHeights) {
        // Sized to this run's capacity, so later push_back calls can write heights up to it.
        auto heights = std::make_unique_for_overwrite<double[]>(m_capacity);
        std::copy_n(source.m_heights, source.m_size, heights.get());
        m_heights = heights.release();
        m_ownHeights = 1;
    } else {
        m_sharedZ = source.m_sharedZ;
    }
    m_size = source.m_size;
}

PointRun& PointRun::operator=(const PointRun& source)
{
    if (this != &source)
        *this = PointRun(source);
    return *this;
}

PointRun::PointRun(PointRun&& source) noexcept
{
    *this = std::move(source);
}

PointRun& PointRun::operator=(PointRun&& source) noexcept
{
    if (this == &source)
        return *this;
    Release();
    // A heap buffer is taken over by pointer; in-place points are copied by value.
    if (source.OnHeap())
        m_onHeap = source.m_onHeap;
    else
        std::copy_n(source.m_inPlace, kInPlace, m_inPlace);
    m_size = source.m_size;
    m_capacity = source.m_capacity;
    m_ownHeights = source.m_ownHeights;
    if (m_ownHeights)
        m_heights = source.m_heights;
    else
        m_sharedZ = source.m_sharedZ;
    // The source keeps nothing it could free a second time.
    source.m_capacity = kInPlace;
    source.m_ownHeights = 0;
    source.m_size = 0;
    source.m_sharedZ = 0.0;
    return *this;
}

PointRun::~PointRun()
{
    Release();
}

void PointRun::Release()
{
    if (OnHeap())
        delete[] m_onHeap;
    if (m_ownHeights)
        delete[] m_heights;
    // Back to the empty in-place state, so neither union holds a pointer that could be freed
    // again.
    m_capacity = kInPlace;
    m_ownHeights = 0;
    m_size = 0;
    m_sharedZ = 0.0;
}

void PointRun::Reallocate(std::size_t capacity)
{
    if (capacity > kMostPoints)
        throw std::length_error("Too many points in one contour.");
    auto points = std::make_unique_for_overwrite<XY[]>(capacity);
    // Heights get the same new capacity as the points, because SplitZ and push_back index both
    // arrays alike.
    std::unique_ptr<double[]> heights = m_ownHeights ? std::make_unique_for_overwrite<double[]>(capacity) : nullptr;
    std::copy_n(Points(), m_size, points.get());
    if (m_ownHeights) {
        std::copy_n(m_heights, m_size, heights.get());
        delete[] m_heights;
        m_heights = heights.release();
    }
    if (OnHeap())
        delete[] m_onHeap;
    m_onHeap = points.release();
    m_capacity = static_cast<std::uint32_t>(capacity);
}

void PointRun::reserve(std::size_t count)
{
    if (count > m_capacity)
        Reallocate(count);
}

void PointRun::ShareHeight(double z)
{
    if (m_ownHeights)
        delete[] m_heights;
    m_ownHeights = 0;
    m_sharedZ = z;
}

void PointRun::push_back(const CPoint3D& point)
{
    if (m_size == m_capacity)
        Reallocate(std::min<std::size_t>(std::size_t{m_capacity} * 2, kMostPoints + std::size_t{1}));
    if (m_size == 0)
        ShareHeight(point.z);
    else if (!m_ownHeights && !SameBits(point.z, m_sharedZ))
        SplitZ(m_size, m_sharedZ);
    Points()[m_size] = {point.x, point.y};
    if (m_ownHeights)
        m_heights[m_size] = point.z;
    ++m_size;
}

void PointRun::pop_back()
{
    // The run must not be empty.
    --m_size;
}

void PointRun::pop_front()
{
    // Every point shifts down one place, so the cost grows with the size. The run must not be
    // empty.
    XY* points = Points();
    std::copy(points + 1, points + m_size, points);
    if (m_ownHeights)
        std::copy(m_heights + 1, m_heights + m_size, m_heights);
    --m_size;
}

void PointRun::clear()
{
    m_size = 0;
    // The heap buffer and capacity stay; only per-point heights are let go.
    ShareHeight(0.0);
}

void PointRun::Reverse()
{
    std::reverse(Points(), Points() + m_size);
    if (m_ownHeights)
        std::reverse(m_heights, m_heights + m_size);
}

bool PointRun::AllFinite() const
{
    // The shared height counts only when there is a point that carries it.
    if (!empty() && !m_ownHeights && !std::isfinite(m_sharedZ))
        return false;
    if (m_ownHeights && !std::all_of(m_heights, m_heights + m_size, [](double z) { return std::isfinite(z); }))
        return false;
    return std::all_of(Points(), Points() + m_size,
                       [](const XY& p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

void PointRun::TransformedZ(std::size_t i, double z, double before)
{
    if (!m_ownHeights) {
        // The first point sets the shared height; a later one that differs splits it.
        if (i == 0 || SameBits(z, m_sharedZ)) {
            m_sharedZ = z;
            return;
        }
        SplitZ(i, before);
    }
    m_heights[i] = z;
}

void PointRun::SplitZ(std::size_t from, double rest)
{
    const double shared = m_sharedZ;
    auto heights = std::make_unique_for_overwrite<double[]>(m_capacity);
    // At this point the shared value is the new height of every point before `from`.
    std::fill_n(heights.get(), from, shared);
    std::fill(heights.get() + from, heights.get() + m_size, rest);
    m_heights = heights.release();
    m_ownHeights = 1;
}
