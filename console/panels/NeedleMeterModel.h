#pragma once
// Everything the needle meter window shows, without the window: its range, angles and ticks, the value (held
// in the range) and the test value, the geometry that follows the window's size, and where the scale marks
// and the needle go. Angles are degrees: 0° points left, 90° up, 180° right.

#include "NPoint.h"

#include <vector>

namespace ZEL {

class NeedleMeterModel {
public:
    struct Segment {
        NPoint from;
        NPoint to;
        friend bool operator==(const Segment&, const Segment&) = default;
    };

    // The smaller becomes the minimum; the value is held in the new range.
    void SetRange(double a, double b);
    // Taken only below the stop angle (start) or above the start angle (stop).
    void SetStartAngle(double angle);
    void SetStopAngle(double angle);
    // Taken only when greater than 1.
    void SetTicks(int ticks);
    // Ignored in test mode; otherwise held in the range (not a number gives the minimum).
    void SetValue(double value);
    // In test mode also shown, as it is.
    void SetTestValue(double value);
    void SetTestMode(bool on);
    // The window's client size: centre and radius follow it.
    void Resize(int width, int height);

    double GetValue() const { return m_value; }
    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    double GetStartAngle() const { return m_startAngle; }
    double GetStopAngle() const { return m_stopAngle; }
    int GetTicks() const { return m_ticks; }
    NPoint GetCentre() const { return m_centre; }
    int GetRadius() const { return m_radius; }

    // The point at the angle and distance from the centre.
    NPoint PointAt(double angle, int distance) const;
    // The scale marks, outwards from the arc: ticks + 1 of them, one at the start angle while ticks is 0.
    std::vector<Segment> TickSegments() const;
    // The needle's angle for the value shown. It pivots at zero; where zero would land at or beyond the stop
    // angle (a range above zero such as 50..100, or one that ends at or below zero) the range maps straight
    // onto the scale instead, minimum to the start angle; an empty range points at the start.
    double NeedleAngle() const;
    Segment Needle() const { return {m_centre, PointAt(NeedleAngle(), m_radius)}; }

private:
    double m_value = 0;
    double m_maximum = 100.0;
    double m_minimum = 0;
    double m_startAngle = 45.0;
    double m_stopAngle = 135.0;
    int m_ticks = 0;
    NPoint m_centre;
    int m_radius = 0;
    double m_testValue = 100.0;
    bool m_testMode = false;
};

}  // namespace ZEL
