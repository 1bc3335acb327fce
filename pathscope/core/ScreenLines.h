#pragma once
// Straight pieces drawn for the screen: where pieces follow one another end to start and together stay within a
// fraction of a pixel of one straight line at the scale they are seen at, the preview draws that one line. The
// scene keeps every piece; a zoom in draws them again with fewer merged. A million sub-pixel moves cost the
// software rasteriser a setup each, and most of them at the fitted view are pieces of longer straight runs.

#include "CPreviewElement.h"

#include <cstddef>
#include <functional>

namespace screen_lines {

// The largest distance of a merged piece's points from the line drawn for it, in pixels (as for arcs).
constexpr double kTolerancePixels = 0.25;
// The most joints a merged line stands for beyond those of an exactly straight run, so that no run costs more
// than a few dozen distance checks a piece.
constexpr int kMostCheckedJoints = 32;

// Whether the line between two points may be seen; a line it turns down is left out.
using LineFilter = std::function<bool(const double from[3], const double to[3])>;

// Writes the lines of the elements `wanted` takes, in their order, as line pairs (three floats a vertex) from
// `out`: runs merged within the tolerance at `pixelsPerUnit` (no finite positive scale merges nothing), each
// merged line kept where `mayBeSeen` (when given) takes it. Writes at most one line a wanted element. Returns the
// end of what it wrote.
float* WriteMergedLines(const CPreviewElementList& elements, const std::function<bool(const CPreviewElement&)>& wanted,
                        double pixelsPerUnit, float* out, const LineFilter& mayBeSeen = {});

}  // namespace screen_lines
