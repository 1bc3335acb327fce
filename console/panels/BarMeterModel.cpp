/*
 * Keeps a meter's value clamped to its range, or shows a separate test value while test mode is
 * on, and turns that value into a filled rectangle and a zero line. SetTestMode and SetTestValue
 * write m_value directly, past the clamp. Layout calls Fill for the filled stretch along the bar,
 * then maps it to horizontal or flipped vertical coordinates.
 */
#include "BarMeterModel.h"

#include <algorithm>
#include <cmath>

namespace ZEL {

namespace {

int Truncated(double value)
{
    if (std::isnan(value))
        return 0;
    // Clamping before the cast keeps the int conversion defined for infinities and huge quotients,
    // such as those from a tiny range.
    return static_cast<int>(std::clamp(std::trunc(value), -1e9, 1e9));
}

}  // namespace

void BarMeterModel::SetRange(double a, double b)
{
    m_minimum = std::min(a, b);
    m_maximum = std::max(a, b);
    // Re-clamps the held value; in test mode SetValue returns at once, so the value stays as it
    // was.
    SetValue(m_value);
}

void BarMeterModel::SetValue(double value)
{
    if (m_testMode)
        return;
    if (std::isnan(value) || value < m_minimum)
        value = m_minimum;
    m_value = value > m_maximum ? m_maximum : value;
}

void BarMeterModel::SetTestValue(double value)
{
    m_testValue = value;
    if (m_testMode)
        m_value = value;
}

void BarMeterModel::SetTestMode(bool on)
{
    m_testMode = on;
    if (on)
        m_value = m_testValue;
}

void BarMeterModel::Fill(int length, int& zero, int& from, int& to) const
{
    const double range = m_maximum - m_minimum;
    zero = from = to = 0;
    if (!(range > 0) || length <= 0)
        return;
    const double v = m_value;
    // With length 100 and range -50..50, zero is 100*50/100 = 50; a value of 25 fills [50, 75),
    // and a value of -25 fills [25, 50).
    zero = Truncated(std::trunc(double(length) * std::fabs(std::trunc(m_minimum))) / range);
    if (zero >= length || m_maximum <= 0) {
        // The offset of zero is at the bar's end: the pivoting formula would never fill it.
        zero = std::min(zero, length);
        from = 0;
        to = Truncated(length * (v - m_minimum) / range);
    } else if (v >= 0) {
        from = zero;
        to = zero + Truncated((length - zero) * v / m_maximum);
    } else {
        to = zero;
        from = zero - Truncated(zero * v / m_minimum);
    }
    from = std::clamp(from, 0, length);
    to = std::clamp(to, from, length);
}

BarMeterModel::Geometry BarMeterModel::Layout(int width, int height) const
{
    const NRect inner{1, 1, width - 1, height - 1};
    const int length = m_horizontal ? inner.Width() : inner.Height();
    int zero = 0, from = 0, to = 0;
    Fill(length, zero, from, to);
    if (m_horizontal)
        return {{from, inner.top, to, inner.bottom}, {zero, inner.top}, {zero, inner.bottom}};
    return {{inner.left, length - to, inner.right, length - from}, {inner.left, length - zero},
            {inner.right, length - zero}};
}

}  // namespace ZEL
