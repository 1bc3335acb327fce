#include "ProgrammedElement.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using Point = ProgrammedElement::Point;

double Between(const Point& p, const Point& q) { return std::hypot(p[0] - q[0], p[1] - q[1]); }

// The angle turned from `from` to `to` (radians) in `direction`, in [0, 2 pi).
double Turned(double from, double to, int direction)
{
    double sweep = std::fmod(direction * (to - from), 2.0 * std::numbers::pi);
    return sweep < 0.0 ? sweep + 2.0 * std::numbers::pi : sweep;
}

// The nearest point to `p` of the straight way from `a` to `b`.
Point NearestOnWay(const Point& p, const Point& a, const Point& b)
{
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double squared = dx * dx + dy * dy;
    const double s = squared > 0.0 ? std::clamp(((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / squared, 0.0, 1.0) : 0.0;
    return {a[0] + s * dx, a[1] + s * dy};
}

double Cross(const Point& o, const Point& a, const Point& b)
{
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

// Whether the straight ways a-b and c-d cross each other (where one only touches the other, an end of one lies
// on the other, and the distance from that end tells).
bool WaysCross(const Point& a, const Point& b, const Point& c, const Point& d)
{
    const double d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
    return d1 * d2 < 0.0 && d3 * d4 < 0.0;
}

}  // namespace

bool ProgrammedElement::InSweep(const Point& p) const
{
    if (from == to)
        return true;
    const auto angleOf = [&](const Point& q) { return std::atan2(q[1] - centre[1], q[0] - centre[0]); };
    const double start = angleOf(from);
    return Turned(start, angleOf(p), direction) <= Turned(start, angleOf(to), direction);
}

double ProgrammedElement::DistanceTo(const Point& p) const
{
    if (!arc)
        return Between(p, NearestOnWay(p, from, to));
    const double radius = Between(to, centre);
    const double ends = std::min(Between(p, from), Between(p, to));
    if (Between(p, centre) == 0.0)
        return std::min(radius, ends);
    return InSweep(p) ? std::fabs(Between(p, centre) - radius) : ends;
}

double ProgrammedElement::DistanceToWay(const Point& p, const Point& q) const
{
    if (!arc) {
        if (WaysCross(p, q, from, to))
            return 0.0;
        return std::min({DistanceTo(p), DistanceTo(q), Between(from, NearestOnWay(from, p, q)),
                         Between(to, NearestOnWay(to, p, q))});
    }
    // Nearest at an end of either, where the way crosses the arc, or square to the arc from the way's point
    // nearest the centre.
    double nearest = std::min({DistanceTo(p), DistanceTo(q), Between(from, NearestOnWay(from, p, q)),
                               Between(to, NearestOnWay(to, p, q))});
    const double radius = Between(to, centre);
    const Point foot = NearestOnWay(centre, p, q);
    if (InSweep(foot) && Between(foot, centre) > 0.0)
        nearest = std::min(nearest, std::fabs(Between(foot, centre) - radius));
    const double dx = q[0] - p[0], dy = q[1] - p[1];
    const double a = dx * dx + dy * dy;
    if (a > 0.0) {
        const double fx = p[0] - centre[0], fy = p[1] - centre[1];
        const double b = 2.0 * (fx * dx + fy * dy), c = fx * fx + fy * fy - radius * radius;
        const double discriminant = b * b - 4.0 * a * c;
        if (discriminant >= 0.0) {
            for (const double sign : {-1.0, 1.0}) {
                const double s = (-b + sign * std::sqrt(discriminant)) / (2.0 * a);
                if (s >= 0.0 && s <= 1.0 && InSweep({p[0] + s * dx, p[1] + s * dy}))
                    return 0.0;
            }
        }
    }
    return nearest;
}

std::array<Point, 2> ProgrammedElement::Box() const
{
    std::array<Point, 2> box{Point{std::min(from[0], to[0]), std::min(from[1], to[1])},
                             Point{std::max(from[0], to[0]), std::max(from[1], to[1])}};
    if (arc) {
        // The radius the distances are measured to: the circle through the arc's end.
        const double radius = Between(to, centre);
        for (int axis = 0; axis < 2; ++axis) {
            box[0][axis] = std::min(box[0][axis], centre[axis] - radius);
            box[1][axis] = std::max(box[1][axis], centre[axis] + radius);
        }
    }
    return box;
}

double ProgrammedElement::OffItsCircle() const
{
    return arc ? std::fabs(Between(from, centre) - Between(to, centre)) : 0.0;
}
