#pragma once
// A point of the contour library: output units, z carried along but ignored by most plane geometry.

#include <cmath>

struct CPoint3D {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};

// Equal within the tolerance in x and y (z ignored).
inline bool SamePointXY(const CPoint3D& a, const CPoint3D& b, double tolerance)
{
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance;
}

// Equal within the tolerance in x, y and z.
inline bool SamePoint(const CPoint3D& a, const CPoint3D& b, double tolerance)
{
    return SamePointXY(a, b, tolerance) && std::fabs(a.z - b.z) < tolerance;
}

inline double DistanceXY(const CPoint3D& a, const CPoint3D& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}
