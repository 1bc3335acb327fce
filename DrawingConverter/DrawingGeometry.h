#pragma once
// Geometry helpers of the drawing reader: bulge segments of polylines, circles, and the lists of layer names.

#include "CPoint3D.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CArcSegment;
class CContour;
class CGeomElement;

// Shortest distance between two points that still makes a straight segment or an arc.
inline constexpr double kShortestSegment = 0.0001;

// Direction from (x1, y1) to (x2, y2) in radians; ±π/2 for a vertical line.
double LineAngle(double x1, double y1, double x2, double y2);

// The flags of every arc the reader makes: its direction and the rapid bit.
std::uint8_t DrawingArcFlags(bool counterClockwise);

// The straight segment or arc from p0 to p1 of a polyline vertex with this bulge (tan of a quarter of the
// sweep, positive counterclockwise); null when it would be shorter than kShortestSegment.
std::unique_ptr<CGeomElement> MakeBulgeSegment(double bulge, const CPoint3D& p0, const CPoint3D& p1);

// A contour of two counterclockwise half arcs, 0 to π and π to 2π; null for a radius below 0.0001.
std::unique_ptr<CContour> MakeCircleContour(const CPoint3D& centre, double radius);

// Cuts the text at each separator; each piece keeps at most 510 characters, trimmed, and is kept when not empty.
void SplitList(std::string_view text, std::vector<std::string>& list, char separator);
