#pragma once
// The rotary knob without the window: its size-dependent geometry, the angle a pointer position means, and the
// angle it shows. Angles are degrees with 0° straight down, growing clockwise on the screen (90° left, 180° up,
// 270° right); the knob turns between a minimum and a maximum with the gap between them at the bottom, and a
// drag never jumps across that gap.

#include "NPoint.h"
#include "NRect.h"

#include <vector>

namespace ZEL {

class RotaryModel {
public:
    struct Segment {
        NPoint from;
        NPoint to;
        friend bool operator==(const Segment&, const Segment&) = default;
    };

    void Resize(int width, int height);

    // The angle limited to the minimum and maximum, unless the knob sits at one end and the angle lies at or
    // beyond the other (a drag through the gap): then it stays. Returns whether the angle changed.
    bool SetAngle(double angle);
    // The angle of the pointer at the point, limited to the minimum and maximum (the centre itself gives the
    // minimum).
    double AngleOf(NPoint point) const;
    // The point at the angle and distance from the centre.
    NPoint PointAt(double angle, int distance) const;

    double GetAngle() const { return m_angle; }
    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    int GetTicks() const { return m_ticks; }
    int GetRadius() const { return m_radius; }
    NPoint GetCentre() const { return m_centre; }
    const NRect& GetKnob() const { return m_knob; }

    // ticks + 1 marks from the minimum angle on, in whole-degree steps.
    std::vector<Segment> ScaleMarks() const;
    // The indicator dot: its centre on the knob and its radius.
    NPoint IndicatorCentre() const { return PointAt(m_angle, m_radius * 4 / 5); }
    int IndicatorRadius() const;

private:
    int m_width = 0;
    int m_height = 0;
    NRect m_knob;
    NPoint m_centre;
    int m_radius = 0;
    double m_minimum = 45.0;
    double m_maximum = 315.0;
    double m_angle = 45.0;
    int m_ticks = 10;
};

}  // namespace ZEL
