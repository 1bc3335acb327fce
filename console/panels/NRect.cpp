/*
 * Implements NRect's arithmetic by widening each coordinate to 64 bits before adding or
 * subtracting, then clamping back with SaturateToInt, so sums of extreme values stop at INT_MIN or
 * INT_MAX instead of wrapping.
 */
#include "NRect.h"

#include <algorithm>
#include <climits>

namespace ZEL {

int SaturateToInt(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

int NRect::Width() const
{
    // Example: left = INT_MIN and right = INT_MAX give 4294967295 in 64 bits, which saturates to
    // INT_MAX.
    return SaturateToInt(std::int64_t{right} - left);
}

int NRect::Height() const
{
    return SaturateToInt(std::int64_t{bottom} - top);
}

bool NRect::IsEmpty() const
{
    return right <= left || bottom <= top;
}

NPoint NRect::Centre() const
{
    // Half of the 64-bit sum always lies between the two ints, so the cast back cannot overflow;
    // the division rounds toward zero.
    return {static_cast<int>((std::int64_t{left} + right) / 2), static_cast<int>((std::int64_t{top} + bottom) / 2)};
}

NRect NRect::Normalized() const
{
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

NRect NRect::Offset(int dx, int dy) const
{
    return {SaturateToInt(std::int64_t{left} + dx), SaturateToInt(std::int64_t{top} + dy),
            SaturateToInt(std::int64_t{right} + dx), SaturateToInt(std::int64_t{bottom} + dy)};
}

NRect NRect::Inflated(int dx, int dy) const
{
    return {SaturateToInt(std::int64_t{left} - dx), SaturateToInt(std::int64_t{top} - dy),
            SaturateToInt(std::int64_t{right} + dx), SaturateToInt(std::int64_t{bottom} + dy)};
}

NRect NRect::United(const NRect& other) const
{
    if (other.IsEmpty())
        return *this;
    if (IsEmpty())
        return other;
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
}

bool NRect::Contains(NPoint point) const
{
    return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
}

}  // namespace ZEL
