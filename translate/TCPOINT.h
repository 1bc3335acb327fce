#pragma once
// One straight segment of the tool compensation: its start, direction and length.

struct TCPOINT {
    double x = 0.0;
    double y = 0.0;
    double theta = 0.0;  // direction in radians
    double sine = 0.0;
    double cosine = 1.0;
    double length = 0.0;
};
