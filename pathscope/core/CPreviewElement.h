#pragma once
// One element of the preview's scene: a move, an arc, a drill or a gang drill. Moves and arcs keep the record's Z
// negated (the preview looks down on the work); drills keep Z as the record gives it.

#include "HugePageVector.h"

struct CPreviewElement {
    enum SegmentKind { kLine = 0, kArc = 1, kHelix = 2, kSpline = 3, kBezier = 4 };

    int kind = 0;         // tool number; 0 for a rapid move
    int segmentKind = 0;  // SegmentKind
    double start[3] = {0.0, 0.0, 0.0};
    double end[3] = {0.0, 0.0, 0.0};  // the end point, or an arc's centre
    // Arc: radius, start angle, end angle, angle step (degrees). Drill and gang drill: the radius first.
    double parameters[4] = {0.0, 0.0, 0.0, 0.0};
    int counted = 1;
    int number = 1;
};

// A list of elements: a million of them take about 100 MB, kept in huge pages and grown without copies.
using CPreviewElementList = platform::HugePageVector<CPreviewElement>;
