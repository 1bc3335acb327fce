/*
 * Geometry of a rotary knob. Resize fixes the knob circle inside the view. Angles are degrees
 * running clockwise on screen from straight below the centre (90 left, 180 above), and AngleOf and
 * PointAt convert between angles and view points, with AngleOf clamping to the minimum–maximum
 * range.
 */
#include "RotaryModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace ZEL {

namespace {

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

}  // namespace

void RotaryModel::Resize(int width, int height)
{
    m_width = width;
    m_height = height;
    // Integer arithmetic: a 100×80 view gives radius min(37, 30) = 30, centre (50, 40) and knob
    // (20, 10, 80, 70).
    m_radius = std::min(width * 3 / 8, height * 3 / 8);
    m_centre = {width / 2, height / 2};
    m_knob = {m_centre.x - m_radius, m_centre.y - m_radius, m_centre.x + m_radius, m_centre.y + m_radius};
}

bool RotaryModel::SetAngle(double angle)
{
    // A jump from one end of the range straight to or past the other end is refused and reports no
    // change, so the angle stays at the end it holds.
    if ((m_angle == m_minimum && angle >= m_maximum) || (m_angle == m_maximum && angle <= m_minimum))
        return false;
    const double limited = std::isnan(angle) ? m_minimum : std::clamp(angle, m_minimum, m_maximum);
    const bool changed = limited != m_angle;
    m_angle = limited;
    return changed;
}

double RotaryModel::AngleOf(NPoint point) const
{
    const double dx = std::abs(m_centre.x - point.x);
    const double dy = std::abs(m_centre.y - point.y);
    // When dy is 0, atan of an infinite ratio gives 90, a point straight to the side; a point on
    // the centre gives 0/0, NaN, and returns the minimum.
    const double b = std::atan(dx / dy) * 180.0 / std::numbers::pi;
    const bool right = point.x > m_centre.x;
    double angle = 0;
    if (point.y <= m_centre.y)
        angle = right ? 180.0 + b : 180.0 - b;
    else
        angle = right ? 360.0 - b : b;
    if (std::isnan(angle))
        return m_minimum;
    return std::clamp(angle, m_minimum, m_maximum);
}

NPoint RotaryModel::PointAt(double angle, int distance) const
{
    if (angle > 360.0)
        angle -= 360.0;
    const double a = Radians(angle + 90.0);
    return {static_cast<int>(std::trunc(distance * std::cos(a))) + m_centre.x,
            static_cast<int>(std::trunc(distance * std::sin(a))) + m_centre.y};
}

std::vector<RotaryModel::Segment> RotaryModel::ScaleMarks() const
{
    // Whole degrees per tick: a range of 45 to 315 with 9 ticks gives 270 / 9 = 30, with marks at
    // 45, 75, ..., 315.
    const int step = static_cast<int>(std::abs(std::trunc(m_minimum - m_maximum))) / m_ticks;
    const int outer = std::min(m_radius + 20, std::min(m_width, m_height));
    const int inner = std::min(outer - 2, m_radius + 5);
    std::vector<Segment> marks;
    for (int i = 0; i <= m_ticks; ++i) {
        const double angle = m_minimum + i * step;
        marks.push_back({PointAt(angle, inner), PointAt(angle, outer)});
    }
    return marks;
}

int RotaryModel::IndicatorRadius() const
{
    const int radius = m_radius / 20;
    return radius < 2 ? 1 : radius;
}

}  // namespace ZEL
