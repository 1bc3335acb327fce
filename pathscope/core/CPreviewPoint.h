#pragma once
// A marked point of the preview's scene (an M code's previewer graphics); Z negated as for moves.

struct CPreviewPoint {
    int value = 0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
