/*
 * Computes origin nudges. The pixel size, taken from two unprojected window points, feeds both the
 * arrow moves and the shifted turn. The turn's step is one pixel of arc at half the extents'
 * diagonal.
 */
#include "OriginNudge.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace origin_nudge {

namespace {
constexpr double kSmallestStep = 0.001;
}

PixelSize PixelSizeFrom(const float worldAt0[3], const float worldAt100[3])
{
    // The two points are 100 pixels apart, so their difference times 0.01 is one pixel.
    return {std::fabs(double(worldAt100[0]) - worldAt0[0]) * 0.01,
            std::fabs(double(worldAt100[1]) - worldAt0[1]) * 0.01};
}

double RotationStep(const SceneExtents& extents, PixelSize pixel)
{
    const double dx = (double(extents.maximum[0]) - extents.minimum[0]) / pixel.x;
    const double dy = (double(extents.maximum[1]) - extents.minimum[1]) / pixel.y;
    const double radius = std::hypot(dx, dy) / 2;
    // A job of one point (or a camera without size) has no radius: an infinite turn would wreck the origin.
    if (!(radius > 0) || !std::isfinite(radius))
        return 0.0;
    // Extents of 200 by 0 at 0.5 per pixel give 400 pixels and radius 200, so 1/200 radian, about
    // 0.286 degrees.
    return std::max(1.0 / radius * 180.0 / std::numbers::pi, kSmallestStep);
}

bool ApplyKey(OriginValues& origin, unsigned key, unsigned repeat, bool shift, PixelSize pixel,
              const SceneExtents& extents)
{
    // Every move and turn is scaled by repeat, so a repeat of 3 moves three steps at once.
    const double count = repeat;
    if (shift) {
        const double angle = RotationStep(extents, pixel);
        if (angle == 0.0)
            return false;
        switch (key) {
        case kDown: origin.rotation -= count * angle; return true;
        case kUp: origin.rotation += count * angle; return true;
        default: return false;
        }
    }
    const double px = std::max(pixel.x, kSmallestStep), py = std::max(pixel.y, kSmallestStep);
    switch (key) {
    case kLeft: origin.offsetX -= count * px; return true;
    case kRight: origin.offsetX += count * px; return true;
    case kDown: origin.offsetY -= count * py; return true;
    case kUp: origin.offsetY += count * py; return true;
    default: return false;
    }
}

}  // namespace origin_nudge
