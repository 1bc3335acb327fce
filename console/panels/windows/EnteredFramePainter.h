#pragma once
// Draws the entered look of lamps and buttons: the white band, the black line inside it and the button-face
// field inside that.

#include "EnteredFrame.h"

class wxDC;

namespace ZEL {

class EnteredFramePainter {
public:
    static void Draw(const EnteredFrame& frame, wxDC& dc);
};

}  // namespace ZEL
