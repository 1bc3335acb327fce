/*
 * Holds a needle meter's range, angles, ticks and value and turns them into screen geometry.
 * SetValue keeps the value inside the range while test mode is off; test mode shows the test value
 * unheld. Resize sets the centre and radius that PointAt, TickSegments and Needle use.
 */
#include "NeedleMeterModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ZEL {

namespace {

double Held(double value, double minimum, double maximum)
{
    // NaN and values below the minimum give the minimum.
    if (std::isnan(value) || value < minimum)
        return minimum;
    return value > maximum ? maximum : value;
}

}  // namespace

void NeedleMeterModel::SetRange(double a, double b)
{
    m_minimum = std::min(a, b);
    m_maximum = std::max(a, b);
    m_value = Held(m_value, m_minimum, m_maximum);
}

void NeedleMeterModel::SetStartAngle(double angle)
{
    // Start stays below stop, so moving the scale past the old stop needs SetStopAngle called
    // first.
    if (angle < m_stopAngle)
        m_startAngle = angle;
}

void NeedleMeterModel::SetStopAngle(double angle)
{
    if (angle > m_startAngle)
        m_stopAngle = angle;
}

void NeedleMeterModel::SetTicks(int ticks)
{
    if (ticks > 1)
        m_ticks = ticks;
}

void NeedleMeterModel::SetValue(double value)
{
    if (!m_testMode)
        m_value = Held(value, m_minimum, m_maximum);
}

void NeedleMeterModel::SetTestValue(double value)
{
    m_testValue = value;
    // Not held in the range, unlike SetValue.
    if (m_testMode)
        m_value = value;
}

void NeedleMeterModel::SetTestMode(bool on)
{
    m_testMode = on;
    // Turning test mode off leaves the test value shown until the next SetValue.
    if (on)
        m_value = m_testValue;
}

void NeedleMeterModel::Resize(int width, int height)
{
    // Example: 200×120 gives centre (100,115) and radius min(100,120)·4/5 = 80.
    m_centre = {width / 2, height - 5};
    m_radius = std::min(width / 2, height) * 4 / 5;
}

NPoint NeedleMeterModel::PointAt(double angle, int distance) const
{
    const double radians = angle * std::numbers::pi / 180.0;
    return {m_centre.x - static_cast<int>(std::trunc(std::cos(radians) * distance)),
            m_centre.y - static_cast<int>(std::trunc(std::sin(radians) * distance))};
}

std::vector<NeedleMeterModel::Segment> NeedleMeterModel::TickSegments() const
{
    std::vector<Segment> marks;
    const double step = m_ticks > 0 ? (m_stopAngle - m_startAngle) / m_ticks : 0.0;
    // Marks point outwards by a twentieth of the radius, e.g. 4 for radius 80.
    const int length = m_radius / 20;
    for (int i = 0; i <= m_ticks; ++i) {
        const double angle = m_startAngle + i * step;
        marks.push_back({PointAt(angle, m_radius), PointAt(angle, m_radius + length)});
    }
    return marks;
}

double NeedleMeterModel::NeedleAngle() const
{
    const double span = m_stopAngle - m_startAngle;
    const double range = m_maximum - m_minimum;
    const double v = m_value;
    double n = m_startAngle;
    if (range > 0) {
        // Example: range −50..50 on 45°..135° puts zero at 90°; 25 gives 112.5° and −25 gives
        // 67.5°. Range 50..100 puts zero at 135°, so 75 maps straight to 90°.
        const double zero = std::fabs(std::trunc(m_minimum)) * span / range + m_startAngle;
        // Zero at or past the stop angle (or a maximum of 0) stops the pivoting formula from moving.
        if (zero >= m_stopAngle || m_maximum <= 0)
            n = m_startAngle + (v - m_minimum) * span / range;
        else if (v >= 0)
            n = zero + v * (m_stopAngle - zero) / m_maximum;
        else
            n = zero - v * (zero - m_startAngle) / m_minimum;
    }
    if (std::isnan(n) || n < m_startAngle)
        return m_startAngle;
    return std::min(n, m_stopAngle);
}

}  // namespace ZEL
