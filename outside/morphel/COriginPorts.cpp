/*
 * Holds the five origin values that ports set, each given in thousandths, and applies them to
 * points: a point is first turned about the centre by the rotation, then shifted by the offset.
 * Set refreshes the cached sine and cosine after every change, so Apply reuses them for each point
 * instead of computing them again.
 */
#include "COriginPorts.h"

#include <cmath>
#include <numbers>

bool COriginPorts::IsOriginPort(int port)
{
    return port == kOffsetX || port == kOffsetY || port == kRotation || port == kCentreX || port == kCentreY;
}

bool COriginPorts::Set(int port, int thousandths)
{
    // Thousandths become units, so 1500 is stored as 1.5.
    const double value = thousandths / 1000.0;
    switch (port) {
    case kOffsetX: m_offsetX = value; break;
    case kOffsetY: m_offsetY = value; break;
    case kRotation: m_rotation = value; break;
    case kCentreX: m_centreX = value; break;
    case kCentreY: m_centreY = value; break;
    default: return false;
    }
    Cache();
    return true;
}

double COriginPorts::Value(int port) const
{
    switch (port) {
    case kOffsetX: return m_offsetX;
    case kOffsetY: return m_offsetY;
    case kRotation: return m_rotation;
    case kCentreX: return m_centreX;
    case kCentreY: return m_centreY;
    default: return 0.0;
    }
}

void COriginPorts::Cache()
{
    const double radians = m_rotation * std::numbers::pi / 180.0;
    m_sine = std::sin(radians);
    m_cosine = std::cos(radians);
}

void COriginPorts::Apply(double& x, double& y) const
{
    // With no rotation the turn is skipped and the point is only offset; with offset (2, 0), the
    // point (1, 1) becomes (3, 1).
    if (m_rotation != 0.0) {
        const double dx = x - m_centreX;
        const double dy = y - m_centreY;
        x = dx * m_cosine - dy * m_sine + m_centreX;
        y = dx * m_sine + dy * m_cosine + m_centreY;
    }
    x += m_offsetX;
    y += m_offsetY;
}
