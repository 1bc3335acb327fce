#pragma once
// The arithmetic of the origin-shift mode's nudges: how far one pixel of the preview is in the world, the
// move of an arrow key and the turn of a shifted one. Pure functions; the render view feeds them the camera's
// world points.

#include "CRenderScene.h"

namespace origin_nudge {

// Virtual key numbers of the keys that nudge.
inline constexpr unsigned kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28, kShift = 0x10;

struct PixelSize {
    double x = 0.0;
    double y = 0.0;
};

// The world size of one pixel from the world points under window pixels (0, 0) and (100, 100).
PixelSize PixelSizeFrom(const float worldAt0[3], const float worldAt100[3]);

// The turn of one shifted step in degrees: one pixel at half the diagonal of the extents, measured in pixels;
// at least 0.001. Nothing when the extents give no radius to turn about.
double RotationStep(const SceneExtents& extents, PixelSize pixel);

// Applies a nudge key to the origin values: arrows move by the pixel size (at least 0.001 each way), shifted
// Up and Down turn by the rotation step. False when the key changes nothing.
bool ApplyKey(OriginValues& origin, unsigned key, unsigned repeat, bool shift, PixelSize pixel,
              const SceneExtents& extents);

}  // namespace origin_nudge
