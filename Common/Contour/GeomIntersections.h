#pragma once
// Crossings of straight and circular elements. The result is a mask: bit 0 = first point valid, bit 1 = second.

#include "CPoint3D.h"

class CArcSegment;
class CLineSegment;

// One crossing at most; the point first gets the first line's end point. Parallel and collinear lines give 0.
int IntersectLineLine(const CLineSegment& first, const CLineSegment& second, CPoint3D& point);
int IntersectLineArc(const CLineSegment& line, const CArcSegment& arc, CPoint3D& point1, CPoint3D& point2);
int IntersectArcArc(const CArcSegment& first, const CArcSegment& second, CPoint3D& point1, CPoint3D& point2);

// The two crossings of two full circles; false when they are concentric, touch, lie apart or one lies inside
// the other. z of the first centre.
bool CircleCrossings(const CPoint3D& centre1, double radius1, const CPoint3D& centre2, double radius2,
                     CPoint3D& crossing1, CPoint3D& crossing2);
