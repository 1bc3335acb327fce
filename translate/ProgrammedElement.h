#pragma once
// One motion of a compensated contour as the program gives it, before any offset: a line, or an arc about a
// centre. The lead-in measures how near a point of the tool's centre comes to it.

#include <array>

struct ProgrammedElement {
    using Point = std::array<double, 2>;

    bool arc = false;
    Point from{};
    Point to{};
    Point centre{};  // an arc's
    int direction = 0;  // an arc's: -1 clockwise, +1 counter-clockwise

    static ProgrammedElement Line(const Point& from, const Point& to) { return {false, from, to, {}, 0}; }
    // An arc whose end is its start is a full circle.
    static ProgrammedElement Arc(const Point& from, const Point& to, const Point& centre, int direction)
    {
        return {true, from, to, centre, direction};
    }

    // The distance from `p` to the nearest point of the element.
    double DistanceTo(const Point& p) const;
    // The distance from the straight way from `p` to `q` to the nearest point of the element.
    double DistanceToWay(const Point& p, const Point& q) const;
    // How far an arc's start lies off the circle through its end (0 for a line): the arc is known no better.
    double OffItsCircle() const;
    // The least and the greatest x and y of the element: of its ends, and of an arc's whole circle.
    std::array<Point, 2> Box() const;

private:
    bool InSweep(const Point& p) const;
};
