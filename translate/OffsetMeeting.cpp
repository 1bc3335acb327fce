#include "OffsetMeeting.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using Point = std::array<double, 2>;

// How far, relative to the sizes involved, two elements may stand apart and still touch: the rounding of
// their numbers must not part a line from the circle it is tangent to.
constexpr double kTouching = 1e-9;
// Below this sine of the angle between the way along the offset and the way out of the next element's reach,
// the two offsets run side by side at the corner (a tangent joint, within the rounding of the program's
// numbers): no way is the way out, and they meet at the point nearest the corner.
constexpr double kSideBySide = 1e-3;

double Distance(const Point& p, const Point& q) { return std::hypot(p[0] - q[0], p[1] - q[1]); }

std::vector<Point> LineMeetsCircle(const OffsetElement& line, const OffsetElement& circle)
{
    const Point& u = line.direction;
    const double wx = line.point[0] - circle.point[0], wy = line.point[1] - circle.point[1];
    const double along = wx * u[0] + wy * u[1];
    const double across = std::fabs(wx * u[1] - wy * u[0]);  // the centre's distance from the line
    if (across > circle.radius * (1.0 + kTouching) + kTouching)
        return {};
    const double half = std::sqrt(std::max(0.0, circle.radius * circle.radius - across * across));
    std::vector<Point> points;
    for (const double t : {-along - half, -along + half})
        points.push_back({line.point[0] + t * u[0], line.point[1] + t * u[1]});
    return points;
}

std::vector<Point> CircleMeetsCircle(const OffsetElement& a, const OffsetElement& b)
{
    const double d = Distance(a.point, b.point);
    if (d < kTouching * (1.0 + a.radius + b.radius))
        return {};  // one centre: the same circle or none in common
    if (d > (a.radius + b.radius) * (1.0 + kTouching) + kTouching ||
        d < std::fabs(a.radius - b.radius) * (1.0 - kTouching) - kTouching)
        return {};
    const double ex = (b.point[0] - a.point[0]) / d, ey = (b.point[1] - a.point[1]) / d;
    const double along = (d * d + a.radius * a.radius - b.radius * b.radius) / (2.0 * d);
    const double half = std::sqrt(std::max(0.0, a.radius * a.radius - along * along));
    const Point foot{a.point[0] + along * ex, a.point[1] + along * ey};
    return {{foot[0] - half * ey, foot[1] + half * ex}, {foot[0] + half * ey, foot[1] - half * ex}};
}

// The direction of travel of an offset at a point of it.
Point TravelAt(const OffsetElement& e, const Point& at)
{
    if (!e.circle)
        return e.direction;
    const double dx = at[0] - e.point[0], dy = at[1] - e.point[1];
    const double reach = std::hypot(dx, dy);
    return {-e.turn * dy / reach, e.turn * dx / reach};
}

// The direction in which a point moves out of the part of the plane where the tool would cut into the
// element of `e`, towards its clear side.
Point TowardsClear(const OffsetElement& e, const Point& at)
{
    if (!e.circle)
        return {e.clearSide * e.direction[1], -e.clearSide * e.direction[0]};
    const double dx = at[0] - e.point[0], dy = at[1] - e.point[1];
    const double reach = std::hypot(dx, dy);
    if (reach == 0.0)
        return {0.0, 0.0};
    return {e.clearSide * dx / reach, e.clearSide * dy / reach};
}

// How far along `e` from `from`, in its direction of travel, `p` lies; on a circle within half a turn.
double Along(const OffsetElement& e, const Point& from, const Point& p)
{
    if (!e.circle)
        return (p[0] - from[0]) * e.direction[0] + (p[1] - from[1]) * e.direction[1];
    const double angle = std::atan2(p[1] - e.point[1], p[0] - e.point[0]) -
                         std::atan2(from[1] - e.point[1], from[0] - e.point[0]);
    return e.turn * std::remainder(angle, 2.0 * std::numbers::pi) * e.radius;
}

}  // namespace

std::optional<Point> FirstMeeting(const OffsetElement& before, const Point& from, const OffsetElement& after)
{
    std::vector<Point> points;
    if (!before.circle && !after.circle)
        return std::nullopt;  // two lines meet where the corner's own rule puts them
    if (!before.circle)
        points = LineMeetsCircle(before, after);
    else if (!after.circle)
        points = LineMeetsCircle(after, before);
    else
        points = CircleMeetsCircle(before, after);
    if (points.empty())
        return std::nullopt;
    const Point travel = TravelAt(before, from), clear = TowardsClear(after, from);
    const double leaving = travel[0] * clear[0] + travel[1] * clear[1];
    const double scale = 1.0 + std::fabs(from[0]) + std::fabs(from[1]) + before.radius;
    const int way = std::fabs(leaving) < kSideBySide ? 0 : (leaving > 0.0 ? 1 : -1);
    std::optional<Point> first;
    double nearest = INFINITY;
    for (const Point& p : points) {
        double t = Along(before, from, p);
        if (way != 0 && way * t < -kTouching * scale) {
            if (!before.circle)
                continue;  // behind the way out on a line: never reached
            t += way * 2.0 * std::numbers::pi * before.radius;
        }
        if (std::fabs(t) < nearest) {
            nearest = std::fabs(t);
            first = p;
        }
    }
    return first;
}
