#pragma once
// Draws a picture holder into a rectangle of a device context, stretched to fill it. An empty holder draws
// nothing, or its placeholder (a black box with a cross from corner to corner) when that is switched on.

#include "NDib.h"
#include "NRect.h"

class wxDC;

namespace ZEL {

class NDibPainter {
public:
    static void Draw(const NDib& picture, wxDC& dc, const NRect& rect);
};

}  // namespace ZEL
