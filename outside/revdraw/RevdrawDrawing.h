#pragma once
// What a digitized program draws: points, lines, arcs and circles, all on one layer.

#include <variant>
#include <vector>

namespace revdraw {

struct Point3 {
    double x = 0, y = 0, z = 0;
    bool operator==(const Point3&) const = default;
};

struct DrawnPoint {
    Point3 at;
};

struct DrawnLine {
    Point3 from, to;
};

// Counter-clockwise from startDegrees to endDegrees, in the plane z = center.z.
struct DrawnArc {
    Point3 center;
    double radius = 0;
    double startDegrees = 0;
    double endDegrees = 0;
};

struct DrawnCircle {
    Point3 center;
    double radius = 0;
};

using Entity = std::variant<DrawnPoint, DrawnLine, DrawnArc, DrawnCircle>;
using Drawing = std::vector<Entity>;

}  // namespace revdraw
