#pragma once
// Small pieces of the tool compensation's plane geometry, shared by the corners and the lead-in.

#include <array>
#include <cmath>

namespace offset_geometry {

using Point = std::array<double, 2>;

// The point `offset` to the right of the direction of travel `direction` from `p` (to the left when negative).
inline Point ToTheRight(const Point& p, const Point& direction, double offset)
{
    return {p[0] + offset * direction[1], p[1] - offset * direction[0]};
}

// The unit tangent at `point` of an arc about `centre` turning `direction` (-1 clockwise, +1 counter-clockwise).
inline Point ArcTangent(const Point& centre, const Point& point, int direction)
{
    const double dx = point[0] - centre[0], dy = point[1] - centre[1];
    const double radius = std::hypot(dx, dy);
    if (radius == 0.0)
        return {1.0, 0.0};
    return {-direction * dy / radius, direction * dx / radius};
}

// The side of an offset element where the tool stays clear of it: the side the tool is offset to.
inline int ClearSide(double sideOffset) { return sideOffset >= 0.0 ? 1 : -1; }

}  // namespace offset_geometry
