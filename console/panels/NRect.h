#pragma once
// A rectangle as panel files and the panel view keep it: left, top, right, bottom, 32-bit as on Windows.
// Right and bottom lie outside the rectangle. Arithmetic saturates at the 32-bit range, so that positions read
// from a damaged panel file cannot overflow.

#include "NPoint.h"

#include <cstdint>

namespace ZEL {

struct NRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    friend bool operator==(const NRect&, const NRect&) = default;

    int Width() const;
    int Height() const;
    bool IsEmpty() const;  // no area: width or height not above 0
    NPoint TopLeft() const { return {left, top}; }
    NPoint Centre() const;

    // Left above right and top above bottom, swapped where they were not.
    NRect Normalized() const;
    NRect Offset(int dx, int dy) const;
    // Grown by dx on the left and right and dy at the top and bottom (shrunk for negative values).
    NRect Inflated(int dx, int dy) const;
    // The smallest rectangle holding both; an empty one adds nothing.
    NRect United(const NRect& other) const;
    bool Contains(NPoint point) const;
};

// The value limited to the range of a 32-bit int.
int SaturateToInt(std::int64_t value);

}  // namespace ZEL
