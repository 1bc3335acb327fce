#pragma once
// Rules the translators and their devices share, each in one place: the axes of an arc plane and the
// truncation of a number to an int.

#include <cmath>
#include <limits>

// The arc axes u, v and the depth axis w of a plane (0 = x, 1 = y, 2 = z): plane 0 is YZ (u = z, v = y),
// plane 1 XZ (u = x, v = z), any other XY.
inline void PlaneAxes(int plane, int& u, int& v, int& w)
{
    if (plane == 0) {
        u = 2, v = 1, w = 0;
    } else if (plane == 1) {
        u = 0, v = 2, w = 1;
    } else {
        u = 0, v = 1, w = 2;
    }
}

// Truncated towards zero as a C cast would, but never undefined: out of range and not-a-number are clamped.
inline int TruncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}
