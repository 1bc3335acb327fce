#pragma once
// Arcs drawn for the screen: the scene keeps each arc as an arc, and the preview cuts it into as few straight
// pieces as keep every chord within a fraction of a pixel of the true circle at the scale it is drawn at. A zoom
// draws the same arcs again with more pieces; the job is not read again. A piece count is capped per arc, so that
// no scale and no damaged radius can make an arc cost more than a full circle drawn finely.

#include "CPreviewElement.h"
#include "ScreenLines.h"

#include <cstddef>
#include <vector>

namespace screen_arcs {

// The largest gap between a chord and its circle, in pixels.
constexpr double kTolerancePixels = 0.25;
// The most pieces of one arc (a full turn); an arc of a quarter turn gets at most a quarter of them.
constexpr int kMostSegments = 256;

// The pieces an arc of this radius and sweep (degrees, one turn at most counts) needs at `pixelsPerUnit`; at
// least 1. A radius or scale that is no finite positive number gives 1.
int SegmentCount(double radius, double sweepDegrees, double pixelsPerUnit);

// The arc's sweep as it is drawn: the absolute difference of its angles, one turn at most. 0 for a full circle
// given as equal angles, which draws only the closing line.
double DrawnSweep(const CPreviewElement& arc);

// The lines the arc is drawn with for `segments`: that many (at least 1), or 1 for an arc that sweeps nothing.
int LineCount(const CPreviewElement& arc, int segments);

// Writes the arc's LineCount(arc, segments) lines as line pairs (three floats a vertex) from `out`: from the
// element's start point (whose Z stays) through the circle's points at equal steps to the point at the end angle.
// Where `mayBeSeen` is given, only the lines it takes. Returns the end of what it wrote.
float* WriteArcLines(const CPreviewElement& arc, int segments, float* out,
                     const screen_lines::LineFilter& mayBeSeen = {});

// The same lines appended to `vertices`.
void AppendArcLines(const CPreviewElement& arc, int segments, std::vector<float>& vertices);

// An arc of a list as a view draws it: the pieces it is cut into, and the place of its first line among the lines
// of all the arcs planned before it.
struct PlannedArc {
    std::size_t element = 0;  // in the list
    std::size_t firstLine = 0;
    int pieces = 0;
    bool part = false;  // only the pieces the plan's filter takes
};
struct ArcPlan {
    std::vector<PlannedArc> arcs;  // in the list's order
    std::size_t lines = 0;
};

// Writes the planned arcs' lines from `out`, each at its place: the arcs in `runs` runs of about equal lines,
// side by side, each run but the first on a thread of its own (a run whose thread cannot start is written on
// this one). `partFilter` is the filter of the arcs planned in part; called from several threads.
void WritePlannedArcs(const CPreviewElementList& elements, const ArcPlan& plan, float* out, unsigned runs,
                      const screen_lines::LineFilter& partFilter);

}  // namespace screen_arcs
