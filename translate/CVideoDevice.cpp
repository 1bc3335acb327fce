/*
 * Turns drawing calls into preview geometry: moves, arcs, helices and splines all become straight
 * segments through DrawTo and DrawLine. Each segment is sent to the geometry sink when pen drawing
 * and drawing are on, and widens the extents when extents are kept. m_current holds the pen
 * position without the offset, which is added only to what is sent and to the extents. StartPlot
 * and EndPlot bracket the geometry with begin, extents and end records and send nothing while the
 * translator reads ahead. SaveModes and RestoreModes carry the pen-draw flag across that
 * read-ahead.
 */
#include "CVideoDevice.h"

#include "AngleUnits.h"
#include "SplineMoments.h"
#include "TranslatorRules.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Segments drawn with the pen up get this colour, whatever colour the caller asked for.
constexpr int kPenUpColour = 0xC8C8C8;
// Every helix segment gets this colour, since Helix ignores its colour argument.
constexpr int kHelixColour = 0xFF0000;
// A finer step (or none) would make an arc's segment loop endless.
constexpr double kFinestStep = 0.01;
constexpr double kArc3DStepFraction = 0.0015923566878980893;  // 1/628
// The largest squared distance a control point may lie from the chord for a piece to count as
// flat.
constexpr double kFlatness = 0.0001;
// Halving stops here even for a piece that never gets flat (numbers out of range): at most 4096 segments an
// interval. A piece whose control points stray 160,000 units from its chord is flat before that.
constexpr int kMaxHalvings = 12;

// Steps below the finest, including zero, negative or NaN steps, become 0.01.
double UsableStep(double step) { return step >= kFinestStep ? step : kFinestStep; }

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1]; }

}  // namespace

CVideoDevice::CVideoDevice(ITranslatorSink* geometry, ITranslatorSink* owner)
    : COutputDevice(owner), m_geometry(geometry)
{
    // The owner is told of the start as soon as the device exists.
    ReportStart();
}

CVideoDevice::~CVideoDevice()
{
    // Ending an open plot here still gives the sink its extents and end records.
    if (m_plotOpen)
        EndPlot();
}

bool CVideoDevice::KeepsExtents() const { return true; }

void CVideoDevice::SendGeometry(TranslatorNotify& record)
{
    // A record without a sender goes out as the owner's; its channel is always geometry.
    if (record.sender == nullptr)
        record.sender = m_owner;
    record.channel = TranslatorChannel::kGeometry;
    if (m_geometry)
        m_geometry->Notify(record);
}

void CVideoDevice::DrawLine(const double* from, const double* to, int colour)
{
    // Nothing is sent unless both the pen's draw flag and the step's draw flag are set, but the
    // extents and the position still move.
    if (m_penDraw && m_draw) {
        TranslatorNotify record;
        record.event = TranslatorEvent::kSegment;
        record.colour = m_penDown != 0 ? colour : kPenUpColour;
        for (int axis = 0; axis < 3; ++axis) {
            record.first[axis] = from[axis] + m_offset[axis];
            record.second[axis] = to[axis] + m_offset[axis];
        }
        SendGeometry(record);
    }
    // Only the end point widens the extents, since each start was the previous end; the offset is
    // included so the extents match what is drawn.
    if (m_extents) {
        for (int axis = 0; axis < 3; ++axis) {
            double value = to[axis] + m_offset[axis];
            m_maximum[axis] = std::max(m_maximum[axis], value);
            m_minimum[axis] = std::min(m_minimum[axis], value);
        }
    }
    for (int axis = 0; axis < 3; ++axis)
        m_current[axis] = to[axis];
}

void CVideoDevice::DrawTo(double x, double y, double z, int colour)
{
    const double from[3] = {m_current[0], m_current[1], m_current[2]};
    const double to[3] = {x, y, z};
    DrawLine(from, to, colour);
}

bool CVideoDevice::MoveTo(double x, double y, int colour)
{
    // A 2D move keeps the current Z.
    Place(&x, &y);
    DrawTo(x, y, m_current[2], colour);
    return true;
}

bool CVideoDevice::Move3D(double x, double y, double z, int colour)
{
    Place(&x, &y);
    DrawTo(x, y, z, colour);
    return true;
}

bool CVideoDevice::Arc(double cx, double cy, double radius, double startAngle, double endAngle, double stepAngle,
                       int colour)
{
    PlaceArc(&cx, &cy, &startAngle, &endAngle);
    const double step = UsableStep(stepAngle);
    const double sign = endAngle >= startAngle ? 1.0 : -1.0;
    // The sign follows the arc's direction, and the sweep is capped at one turn.
    const double sweep = std::min(sign * endAngle - sign * startAngle, 360.0);
    auto pointAt = [&](double angle) {
        DrawTo(cx + radius * std::cos(angle * kRadiansPerDegree), cy + radius * std::sin(angle * kRadiansPerDegree),
               m_current[2], colour);
    };
    // The arc's start, the steps between, its end. Steps cover one turn at most, so a sweep of many turns
    // cannot run without end.
    pointAt(startAngle);
    // Points go at each step while more than one step remains, then at the end: 0 to 90 by 10
    // gives 0, 10, …, 70, then 90. A sweep no larger than one step is one chord.
    if (sweep > step) {
        for (double a = startAngle + sign * step;
             sign * endAngle - sign * a > step && sign * (a - startAngle) < 360.0; a += sign * step)
            pointAt(a);
    }
    pointAt(endAngle);
    return true;
}

bool CVideoDevice::Arc3D(double* centre, double radius, double startAngle, double endAngle, double theta,
                         double phi, int colour)
{
    PlaceArc(&centre[0], &centre[1], &startAngle, &endAngle);
    const double start = startAngle * kRadiansPerDegree;
    const double end = endAngle * kRadiansPerDegree;
    const double t = theta * kRadiansPerDegree;
    const double p = phi * kRadiansPerDegree;
    // One step is 1/628 of the sweep, so an arc gets about the same number of points whatever its
    // size; the step's sign follows the direction.
    double step = std::fabs(end - start) * kArc3DStepFraction;
    if (start >= end)
        step = -step;
    // cos a runs along (cos t, sin t, 0) and sin a along (-cos p sin t, cos p cos t, sin p), two
    // unit vectors at right angles, so p = 0 gives a circle in XY turned by t.
    auto pointAt = [&](double a) {
        DrawTo(centre[0] + radius * (std::cos(a) * std::cos(t) - std::sin(a) * std::cos(p) * std::sin(t)),
               centre[1] + radius * (std::sin(a) * std::cos(p) * std::cos(t) + std::cos(a) * std::sin(t)),
               centre[2] + radius * std::sin(a) * std::sin(p), colour);
    };
    double a = start;
    // 628 steps; the count bound also ends the loop where rounding or huge angles would not.
    for (int i = 0; i <= 630 && (step > 0 ? a < end : a > end); ++i, a += step)
        pointAt(a);
    // The closing point is drawn at the angle the loop stopped on, at or just past the end; equal
    // start and end give one point.
    pointAt(a);
    return true;
}

bool CVideoDevice::Helix(double* centre, double radius, double startAngle, double endAngle, int plane,
                         double endDepth, double stepAngle, int)
{
    int u = 0, v = 0, w = 0;
    // u and v are the axes PlaneAxes gives for the helix's plane, and w is its depth axis.
    PlaneAxes(plane, u, v, w);
    const double step = UsableStep(stepAngle);
    const double sign = endAngle > startAngle ? 1.0 : -1.0;
    const double sweep = sign * endAngle - sign * startAngle;
    const double steps = sweep / step;
    // dz is the depth change per step, spread over sweep/step steps; a sweep of zero or less keeps
    // the depth.
    const double dz = steps > 0.0 ? (endDepth - m_current[w]) / steps : 0.0;
    double point[3] = {m_current[0], m_current[1], m_current[2]};
    // Starting one dz short makes the first point land on the current depth. E.g. 0 to 90 by 30,
    // from depth 0 to -3: dz is -1, so 0°, 30° and 60° sit at 0, -1 and -2, and 90° sits at -3.
    point[w] = m_current[w] - dz;
    auto drawAt = [&](double angle) {
        point[u] = centre[u] + radius * std::cos(angle * kRadiansPerDegree);
        point[v] = centre[v] + radius * std::sin(angle * kRadiansPerDegree);
        point[w] += dz;
        DrawTo(point[0], point[1], point[2], kHelixColour);
    };
    double a = startAngle;
    if (sweep > 0.0) {
        // Points go only while the remaining turn is above 0 and at most 360.
        for (; sign * endAngle - sign * a > 0.0 && sign * endAngle - sign * a <= 360.0; a += sign * step)
            drawAt(a);
    }
    drawAt(a);
    return true;
}

bool CVideoDevice::Spline(int count, double* points, double kind, double* endConditions, int colour)
{
    // No points, or a kind outside (-1, 4) or NaN, draws nothing and still answers true.
    if (count < 1 || !(kind > -1.0 && kind < 4.0))
        return true;
    const int k = TruncateToInt(kind);
    Place(&points[0]);
    // Points are taken relative to the first placed point, and that origin is added back when
    // drawing.
    m_splineOrigin[0] = points[0];
    m_splineOrigin[1] = points[1];
    // Relative to the first point; repeated points add no interval.
    std::vector<double> xs{0.0}, ys{0.0}, ts{0.0};
    for (int i = 1; i < count; ++i) {
        Place(&points[2 * i]);
        double x = points[2 * i] - m_splineOrigin[0];
        double y = points[2 * i + 1] - m_splineOrigin[1];
        // The parameter ts is the running chord length, shared by the x and y splines.
        double length = std::hypot(x - xs.back(), y - ys.back());
        if (!(length > 0.0))
            continue;
        xs.push_back(x);
        ys.push_back(y);
        ts.push_back(ts.back() + length);
    }
    if (xs.size() >= 2) {
        // Kind 3 uses zero end conditions; other kinds take endConditions 0 and 2 for x, and 1 and
        // 3 for y.
        const bool natural = k == 3;
        std::vector<double> mx = SplineMoments(ts, xs, k, natural ? 0.0 : endConditions[0],
                                               natural ? 0.0 : endConditions[2]);
        std::vector<double> my = SplineMoments(ts, ys, k, natural ? 0.0 : endConditions[1],
                                               natural ? 0.0 : endConditions[3]);
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            const double h2 = (ts[i + 1] - ts[i]) * (ts[i + 1] - ts[i]);
            // Each interval becomes a cubic Bezier piece: c1, c2 and c3 are its control points
            // less its start.
            Piece piece{};
            const double* values[2] = {xs.data(), ys.data()};
            const double* moments[2] = {mx.data(), my.data()};
            for (int axis = 0; axis < 2; ++axis) {
                const double* val = values[axis];
                const double* m = moments[axis];
                // Worked through, c3 reduces to val[i+1] - val[i], so each piece ends on the next
                // point.
                double d = (val[i + 1] - val[i]) - h2 * m[i] / 3.0 - h2 * m[i + 1] / 6.0;
                piece.p[axis] = val[i];
                piece.c1[axis] = d / 3.0;
                piece.c2[axis] = (2.0 * d + h2 * m[i] / 2.0) / 3.0;
                piece.c3[axis] = d + h2 * m[i] / 2.0 + h2 * (m[i + 1] - m[i]) / 6.0;
            }
            DrawPiece(piece, colour, 0);
        }
    }
    // Flat pieces draw only to their starts, so this move draws the last piece to the final point;
    // a single point is just moved to.
    MoveTo(m_splineOrigin[0] + xs.back(), m_splineOrigin[1] + ys.back(), colour);
    return true;
}

void CVideoDevice::DrawPiece(const Piece& piece, int colour, int depth)
{
    // With c3 as the chord, the control points' projections on it must run in order from 0 to its
    // length, and each must lie within kFlatness (squared) of its line.
    const double f1 = Dot(piece.c1, piece.c3);
    const double f2 = Dot(piece.c2, piece.c3);
    const double f3 = Dot(piece.c3, piece.c3);
    bool flat;
    // A zero chord is flat only when both control points sit on the start.
    if (f3 == 0.0)
        flat = Dot(piece.c1, piece.c1) == 0.0 && Dot(piece.c2, piece.c2) == 0.0;
    else
        flat = 0.0 <= f1 && f1 <= f2 && f2 <= f3 && Dot(piece.c1, piece.c1) - f1 * f1 / f3 <= kFlatness &&
               Dot(piece.c2, piece.c2) - f2 * f2 / f3 <= kFlatness;
    // A flat or fully halved piece draws to its start; its end is reached by the next piece or by
    // Spline's final move.
    if (flat || depth >= kMaxHalvings) {
        MoveTo(m_splineOrigin[0] + piece.p[0], m_splineOrigin[1] + piece.p[1], colour);
        return;
    }
    // de Casteljau at the middle, on absolute control points.
    Piece first{}, second{};
    for (int axis = 0; axis < 2; ++axis) {
        double p0 = piece.p[axis], p1 = p0 + piece.c1[axis], p2 = p0 + piece.c2[axis], p3 = p0 + piece.c3[axis];
        double p01 = (p0 + p1) / 2, p12 = (p1 + p2) / 2, p23 = (p2 + p3) / 2;
        double p012 = (p01 + p12) / 2, p123 = (p12 + p23) / 2, mid = (p012 + p123) / 2;
        first.p[axis] = p0;
        // Each half keeps its control points as offsets from its own start.
        first.c1[axis] = p01 - p0;
        first.c2[axis] = p012 - p0;
        first.c3[axis] = mid - p0;
        second.p[axis] = mid;
        second.c1[axis] = p123 - mid;
        second.c2[axis] = p23 - mid;
        second.c3[axis] = p3 - mid;
    }
    DrawPiece(first, colour, depth + 1);
    DrawPiece(second, colour, depth + 1);
}

COutputDevice::Modes CVideoDevice::SaveModes() const
{
    Modes modes = COutputDevice::SaveModes();
    // The pen-draw flag rides with the base modes, so Pen calls made during the read-ahead are
    // undone.
    modes.penDraw = m_penDraw;
    return modes;
}

void CVideoDevice::RestoreModes(const Modes& modes)
{
    COutputDevice::RestoreModes(modes);
    m_penDraw = modes.penDraw;
}

bool CVideoDevice::StartPlot()
{
    m_plotOpen = true;
    // During the read-ahead the plot is marked open, but nothing is sent.
    if (m_readingAhead)
        return true;
    TranslatorNotify record;
    // The begin record goes out as the geometry sink's own.
    record.sender = m_geometry;
    record.event = TranslatorEvent::kBegin;
    SendGeometry(record);
    return true;
}

bool CVideoDevice::EndPlot()
{
    m_plotOpen = false;
    if (m_readingAhead)
        return true;
    // Extents go before the end record, and only when extents are kept.
    if (m_extents) {
        TranslatorNotify extents;
        extents.event = TranslatorEvent::kExtents;
        for (int axis = 0; axis < 3; ++axis) {
            extents.first[axis] = m_minimum[axis];
            extents.second[axis] = m_maximum[axis];
        }
        SendGeometry(extents);
    }
    TranslatorNotify end;
    end.event = TranslatorEvent::kEnd;
    SendGeometry(end);
    return true;
}

bool CVideoDevice::FindLimits()
{
    for (int axis = 0; axis < 3; ++axis)
        m_current[axis] = m_offset[axis] = 0.0;
    return true;
}

bool CVideoDevice::Pen(int, int down, bool draw)
{
    // The first argument is unused: down picks the drawn or pen-up colour, and draw gates sending.
    m_penDown = down;
    m_penDraw = draw;
    return true;
}
