#include "ScreenArcs.h"

#include "CWorkBeside.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>

namespace screen_arcs {

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

float* WriteVertex(float* out, double x, double y, double z)
{
    out[0] = static_cast<float>(x);
    out[1] = static_cast<float>(y);
    out[2] = static_cast<float>(z);
    return out + 3;
}

}  // namespace

double DrawnSweep(const CPreviewElement& arc)
{
    const double sweep = std::fabs(arc.parameters[2] - arc.parameters[1]);
    return std::isfinite(sweep) ? std::min(sweep, 360.0) : 360.0;
}

int SegmentCount(double radius, double sweepDegrees, double pixelsPerUnit)
{
    const double radiusPixels = std::fabs(radius) * pixelsPerUnit;
    if (!std::isfinite(radiusPixels) || !(radiusPixels > kTolerancePixels) || !(sweepDegrees > 0.0))
        return 1;
    // A chord of angle a lies r (1 - cos(a / 2)) inside its circle at most.
    const double widest = 2.0 * std::acos(1.0 - kTolerancePixels / radiusPixels);
    const double sweep = std::min(sweepDegrees, 360.0) * kRadiansPerDegree;
    const double most = std::ceil(kMostSegments * sweep / (2.0 * std::numbers::pi));
    return static_cast<int>(std::clamp(std::ceil(sweep / widest), 1.0, std::max(most, 1.0)));
}

int LineCount(const CPreviewElement& arc, int segments)
{
    return DrawnSweep(arc) > 0.0 ? std::max(segments, 1) : 1;
}

void AppendArcLines(const CPreviewElement& arc, int segments, std::vector<float>& vertices)
{
    const std::size_t from = vertices.size();
    vertices.resize(from + static_cast<std::size_t>(LineCount(arc, segments)) * 6);
    WriteArcLines(arc, segments, vertices.data() + from);
}

float* WriteArcLines(const CPreviewElement& arc, int segments, float* out, const screen_lines::LineFilter& mayBeSeen)
{
    const double cx = arc.end[0], cy = arc.end[1], z = arc.start[2];
    const double radius = arc.parameters[0], start = arc.parameters[1], end = arc.parameters[2];
    const double direction = end > start ? 1.0 : -1.0;
    const double sweep = DrawnSweep(arc);
    const int pieces = LineCount(arc, segments);
    // The points between are the start angle's point turned by one step at a time: three sines and cosines an
    // arc instead of a pair a point. A few hundred turns at most stay far within a float of the circle.
    const double step = direction * sweep / pieces * kRadiansPerDegree;
    const double stepCos = std::cos(step), stepSin = std::sin(step);
    double dx = radius * std::cos(start * kRadiansPerDegree), dy = radius * std::sin(start * kRadiansPerDegree);
    double fromX = arc.start[0], fromY = arc.start[1];
    for (int i = 1; i <= pieces; ++i) {
        const double turnedX = dx * stepCos - dy * stepSin;
        dy = dx * stepSin + dy * stepCos;
        dx = turnedX;
        double x = cx + dx, y = cy + dy;
        if (i == pieces) {
            // The last piece ends at the end angle itself, whatever the sweep was cut to.
            x = cx + radius * std::cos(end * kRadiansPerDegree);
            y = cy + radius * std::sin(end * kRadiansPerDegree);
        }
        const double from[3] = {fromX, fromY, z}, to[3] = {x, y, z};
        if (!mayBeSeen || mayBeSeen(from, to)) {
            out = WriteVertex(out, fromX, fromY, z);
            out = WriteVertex(out, x, y, z);
        }
        fromX = x;
        fromY = y;
    }
    return out;
}

void WritePlannedArcs(const CPreviewElementList& elements, const ArcPlan& plan, float* out, unsigned runs,
                      const screen_lines::LineFilter& partFilter)
{
    const screen_lines::LineFilter all;
    const auto writeRun = [&](std::size_t from, std::size_t to) {
        if (from >= to)
            return;
        float* at = out + 6 * plan.arcs[from].firstLine;
        for (std::size_t i = from; i < to; ++i) {
            const PlannedArc& arc = plan.arcs[i];
            at = WriteArcLines(elements[arc.element], arc.pieces, at, arc.part ? partFilter : all);
        }
    };
    // Runs of about equal lines: the arcs' first lines rise with their place in the plan.
    runs = std::max(runs, 1u);
    std::vector<std::size_t> bounds{0};
    for (unsigned run = 1; run < runs; ++run) {
        const std::size_t line = plan.lines / runs * run + plan.lines % runs * run / runs;
        bounds.push_back(static_cast<std::size_t>(
            std::lower_bound(plan.arcs.begin(), plan.arcs.end(), line,
                             [](const PlannedArc& arc, std::size_t first) { return arc.firstLine < first; }) -
            plan.arcs.begin()));
    }
    bounds.push_back(plan.arcs.size());
    std::deque<platform::CWorkBeside> beside;
    for (unsigned run = 1; run < runs; ++run)
        beside.emplace_back([&writeRun, &bounds, run] { writeRun(bounds[run], bounds[run + 1]); }, true);
    writeRun(bounds[0], bounds[1]);
    for (platform::CWorkBeside& work : beside)
        work.Wait();
}

}  // namespace screen_arcs
