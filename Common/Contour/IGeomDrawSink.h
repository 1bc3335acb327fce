#pragma once
// Where elements draw themselves. Provided by the caller of CGeomElement::Draw; the converters never draw.

#include <string>

class IGeomDrawSink {
public:
    virtual ~IGeomDrawSink() = default;
    virtual void MoveTo(double x, double y, double z) = 0;
    virtual void LineTo(double x, double y, double z) = 0;
    // Always counterclockwise from the first angle to the second (radians).
    virtual void Arc(double cx, double cy, double cz, double radius, double fromAngle, double toAngle) = 0;
    virtual void Circle(double cx, double cy, double cz, double radius) = 0;
    virtual void Text(double x, double y, double z, const std::wstring& text) = 0;
};

// What a drawing pass asks for besides the geometry.
struct CDrawState {
    bool showLabels = false;
};
