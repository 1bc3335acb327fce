/*
 * Writes a Drawing as DXF R12 text. Measure first finds the extents from every entity, counting
 * the extreme points of circles and of swept arcs. DxfText then adds group-code and value pairs
 * for the header and for each entity in drawing order. Numbers pass through Number, which gives
 * the shortest fixed form.
 */
#include "CDxfR12Writer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace revdraw {

namespace {

// The corners start inverted, so the first Add sets both of them. The empty flag lets Measure
// write zeros for an empty drawing.
struct Extents {
    Point3 min{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
               std::numeric_limits<double>::max()};
    Point3 max{std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest(),
               std::numeric_limits<double>::lowest()};
    bool empty = true;

    void Add(double x, double y, double z)
    {
        min = {std::min(min.x, x), std::min(min.y, y), std::min(min.z, z)};
        max = {std::max(max.x, x), std::max(max.y, y), std::max(max.z, z)};
        empty = false;
    }
    void Add(const Point3& p) { Add(p.x, p.y, p.z); }
    // Adds the point at the given angle on the circle, in the plane z = center.z.
    void AddOnCircle(const Point3& center, double radius, double degrees)
    {
        const double radians = degrees * std::numbers::pi / 180.0;
        Add(center.x + radius * std::cos(radians), center.y + radius * std::sin(radians), center.z);
    }
};

// The counter-clockwise sweep from start to end holds the angle.
bool SweepHolds(double start, double end, double angle)
{
    // For angles in [0, 360) the +360 keeps fmod's argument positive. Start 300 and end 30 give a
    // sweep of 90, and angle 0 gives 60, which is held. Equal start and end give a zero sweep, not
    // a full turn.
    const double sweep = std::fmod(end - start + 360.0, 360.0);
    const double to = std::fmod(angle - start + 360.0, 360.0);
    return to <= sweep;
}

Extents Measure(const Drawing& drawing)
{
    Extents extents;
    for (const Entity& entity : drawing) {
        if (const auto* point = std::get_if<DrawnPoint>(&entity)) {
            extents.Add(point->at);
        } else if (const auto* line = std::get_if<DrawnLine>(&entity)) {
            extents.Add(line->from);
            extents.Add(line->to);
        } else if (const auto* circle = std::get_if<DrawnCircle>(&entity)) {
            // A circle's extremes are its four quadrant points.
            for (double degrees : {0.0, 90.0, 180.0, 270.0})
                extents.AddOnCircle(circle->center, circle->radius, degrees);
        } else if (const auto* arc = std::get_if<DrawnArc>(&entity)) {
            extents.AddOnCircle(arc->center, arc->radius, arc->startDegrees);
            extents.AddOnCircle(arc->center, arc->radius, arc->endDegrees);
            // An arc reaches a bounding edge only at a quadrant angle inside its sweep. The other
            // quadrant points would widen the extents wrongly.
            for (double degrees : {0.0, 90.0, 180.0, 270.0})
                if (SweepHolds(arc->startDegrees, arc->endDegrees, degrees))
                    extents.AddOnCircle(arc->center, arc->radius, degrees);
        }
    }
    // An empty drawing writes (0, 0, 0) instead of the inverted sentinels.
    if (extents.empty) {
        extents.min = {};
        extents.max = {};
    }
    return extents;
}

class DxfText {
public:
    // The code is right-aligned in three columns and each line ends with CR LF. Group(0, "LINE")
    // gives "  0\r\nLINE\r\n".
    void Group(int code, const std::string& value) { m_text += fmt::format("{:>3}\r\n{}\r\n", code, value); }
    void Group(int code, double value) { Group(code, CDxfR12Writer::Number(value)); }
    // Point codes for y and z are the x code plus 10 and plus 20, for example 10/20/30 or
    // 11/21/31.
    void Point(int code, const Point3& p)
    {
        Group(code, p.x);
        Group(code + 10, p.y);
        Group(code + 20, p.z);
    }
    void Entity(const char* name)
    {
        Group(0, name);
        // Group 8 is the layer. Every entity goes on layer "0".
        Group(8, "0");
    }
    std::string& Text() { return m_text; }

private:
    std::string m_text;
};

void WriteEntity(DxfText& dxf, const Entity& entity)
{
    if (const auto* point = std::get_if<DrawnPoint>(&entity)) {
        dxf.Entity("POINT");
        dxf.Point(10, point->at);
    } else if (const auto* line = std::get_if<DrawnLine>(&entity)) {
        dxf.Entity("LINE");
        dxf.Point(10, line->from);
        dxf.Point(11, line->to);
    } else if (const auto* circle = std::get_if<DrawnCircle>(&entity)) {
        dxf.Entity("CIRCLE");
        dxf.Point(10, circle->center);
        dxf.Group(40, circle->radius);
    } else if (const auto* arc = std::get_if<DrawnArc>(&entity)) {
        dxf.Entity("ARC");
        dxf.Point(10, arc->center);
        dxf.Group(40, arc->radius);
        dxf.Group(50, arc->startDegrees);
        dxf.Group(51, arc->endDegrees);
    }
}

}  // namespace

std::string CDxfR12Writer::Number(double value)
{
    // fmt writes a point whatever the locale. Ten decimals are written and then trailing zeros
    // trimmed: 1.5 becomes "1.5000000000" and then "1.5", and 2 becomes "2." and then "2". Values
    // under 5e-11 in size become "0" or "-0", and the check below turns "-0" into "0".
    std::string text = fmt::format("{:.10f}", value);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    if (text == "-0")
        text = "0";
    return text;
}

std::string CDxfR12Writer::Write(const Drawing& drawing)
{
    // The extents are measured before writing because the header holding them comes before the
    // entities.
    const Extents extents = Measure(drawing);
    DxfText dxf;
    dxf.Group(0, "SECTION");
    dxf.Group(2, "HEADER");
    dxf.Group(9, "$ACADVER");
    // AC1009 is the $ACADVER value that marks DXF R12.
    dxf.Group(1, "AC1009");
    dxf.Group(9, "$EXTMIN");
    dxf.Point(10, extents.min);
    dxf.Group(9, "$EXTMAX");
    dxf.Point(10, extents.max);
    dxf.Group(0, "ENDSEC");
    dxf.Group(0, "SECTION");
    dxf.Group(2, "ENTITIES");
    for (const Entity& entity : drawing)
        WriteEntity(dxf, entity);
    dxf.Group(0, "ENDSEC");
    dxf.Group(0, "EOF");
    // Moves the buffer out instead of copying it.
    return std::move(dxf.Text());
}

}  // namespace revdraw
