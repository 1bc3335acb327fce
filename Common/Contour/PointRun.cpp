#include "PointRun.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof(double)) == 0;
}

}  // namespace

PointRun::PointRun(const PointRun& source)
    : m_xy(source.m_xy),
      m_z(source.m_z ? std::make_unique<std::vector<double>>(*source.m_z) : nullptr),
      m_sharedZ(source.m_sharedZ)
{
}

PointRun& PointRun::operator=(const PointRun& source)
{
    if (this != &source)
        *this = PointRun(source);
    return *this;
}

void PointRun::reserve(std::size_t count)
{
    m_xy.reserve(count);
    if (m_z)
        m_z->reserve(count);
}

void PointRun::push_back(const CPoint3D& point)
{
    if (m_xy.empty()) {
        m_z.reset();
        m_sharedZ = point.z;
    } else if (!m_z && !SameBits(point.z, m_sharedZ)) {
        SplitZ(m_xy.size(), m_sharedZ);
    }
    m_xy.push_back({point.x, point.y});
    if (m_z)
        m_z->push_back(point.z);
}

void PointRun::pop_back()
{
    m_xy.pop_back();
    if (m_z)
        m_z->pop_back();
}

void PointRun::pop_front()
{
    m_xy.erase(m_xy.begin());
    if (m_z)
        m_z->erase(m_z->begin());
}

void PointRun::clear()
{
    m_xy.clear();
    m_z.reset();
}

void PointRun::Reverse()
{
    std::reverse(m_xy.begin(), m_xy.end());
    if (m_z)
        std::reverse(m_z->begin(), m_z->end());
}

bool PointRun::AllFinite() const
{
    if (!empty() && !m_z && !std::isfinite(m_sharedZ))
        return false;
    if (m_z && !std::all_of(m_z->begin(), m_z->end(), [](double z) { return std::isfinite(z); }))
        return false;
    return std::all_of(m_xy.begin(), m_xy.end(), [](const XY& p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

void PointRun::TransformedZ(std::size_t i, double z, double before)
{
    if (!m_z) {
        // The first point sets the shared height; a later one that differs splits it.
        if (i == 0 || SameBits(z, m_sharedZ)) {
            m_sharedZ = z;
            return;
        }
        SplitZ(i, before);
    }
    (*m_z)[i] = z;
}

void PointRun::SplitZ(std::size_t from, double rest)
{
    m_z = std::make_unique<std::vector<double>>(m_xy.size(), m_sharedZ);
    m_z->reserve(m_xy.capacity());
    std::fill(m_z->begin() + static_cast<std::ptrdiff_t>(from), m_z->end(), rest);
}
