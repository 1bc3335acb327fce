/*
 * Turns the translator's notifications into calls on the render scene and the motion-data window.
 * For a motion block, each record is first checked for finite fields and then routed by type to
 * the scene's segment, arc, point, raster, drill or extents call. Most of these calls also count
 * the record by kind. Raster orientation flags set by subcodes carry across records until a raster
 * ends. Text notifications go to the optional window, which may be absent.
 */
#include "CMotionDispatcher.h"

#include "CRenderScene.h"
#include "IMotionDataWindow.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string_view>

namespace {

// Any NaN or infinity makes the list unusable; an empty list passes.
bool Finite(std::initializer_list<double> values)
{
    for (double value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

bool Finite(const MotionPoint& p) { return Finite({p.x, p.y, p.z}); }

// Job files are outside input: a record with a field that is not a finite number is left out.
bool Usable(const MotionRecord& r)
{
    // Each type checks the fields Dispatch reads for it; raster rows and raster end are passed
    // without checks, as no doubles are read from them here.
    switch (r.type) {
    case MotionType::kArc:
        return Finite(r.start) && Finite({r.centreX, r.centreY, r.radius, r.startAngle, r.endAngle});
    case MotionType::kPoint: return Finite(r.start);
    case MotionType::kRasterBegin:
        return Finite({r.start.x, r.start.y, r.resolutionX, r.resolutionY});
    case MotionType::kRasterRows:
    case MotionType::kRasterEnd: return true;
    case MotionType::kDrill:
    case MotionType::kDrillDetail: return Finite({r.drillX, r.drillY, r.zTop, r.zBottom, r.diameter});
    case MotionType::kGangDrill:
        return Finite({r.first.x, r.first.y, r.second.x, r.second.y, r.diameter, r.zTop, r.zBottom});
    case MotionType::kJobExtents: return Finite(r.end);
    default: return Finite(r.start) && Finite(r.end);
    }
}

}  // namespace

CMotionDispatcher::CMotionDispatcher(CRenderScene& scene, IMotionDataWindow* window)
    : m_scene(scene), m_window(window)
{
}

// True with result 0 for every motion subcode, known or not. False for codes other than text and
// motion, and for the text cases OnText declines, so the caller handles those.
bool CMotionDispatcher::OnMorphelNotify(const MorphelNotify& notify, long& result)
{
    if (notify.code == MorphelCode::kText)
        return OnText(notify, result);
    if (notify.code != MorphelCode::kMotion)
        return false;
    switch (notify.subcode) {
    case MorphelSubcode::kJobStart:
        m_startSeen = true;
        // The counters cover one job: a new job start clears the previous totals.
        m_counters.fill(0);
        break;
    case MorphelSubcode::kMotion:
        m_motionSeen = true;
        DispatchMotionRecords(notify.block);
        break;
    case MorphelSubcode::kJobEnd: m_endSeen = true; break;
    // Orientation is remembered until a raster ends; m_turned stays set for later rasters,
    // m_bottomUp is cleared at each raster end.
    case MorphelSubcode::kRasterAlongY: m_turned = false; break;
    case MorphelSubcode::kRasterAlongX: m_turned = true; break;
    case MorphelSubcode::kRasterBottomUp: m_bottomUp = true; break;
    default: break;
    }
    result = 0;
    return true;
}

bool CMotionDispatcher::OnText(const MorphelNotify& notify, long& result)
{
    switch (notify.subcode) {
    case MorphelSubcode::kText: {
        // With no window, or one that does not exist, the text is declined and left to the caller.
        if (m_window == nullptr || !m_window->Exists())
            return false;
        // A negative length counts as 0, and a null text as empty.
        const int length = notify.text == nullptr ? 0 : std::max(notify.textLength, 0);
        // The text is cut at the given length, or at its end when it is shorter.
        const std::size_t size = notify.text == nullptr ? 0 : strnlen(notify.text, static_cast<std::size_t>(length));
        m_window->Append(std::string_view(notify.text == nullptr ? "" : notify.text, size));
        // The result is the given length, not the appended size: a length of 20 with a
        // 12-character text appends 12 and returns 20.
        result = notify.textLength;
        return true;
    }
    case MorphelSubcode::kTextBegin:
        // The window is recreated whether or not it exists, yet false is returned, so the caller
        // also sees the notification.
        if (m_window != nullptr)
            m_window->Recreate();
        return false;
    case MorphelSubcode::kTextClear:
        if (m_window != nullptr && m_window->Exists())
            m_window->Clear();
        return false;
    default: return false;
    }
}

bool CMotionDispatcher::DispatchMotionRecords(MotionBlock* block)
{
    if (block == nullptr)
        return true;
    if (block->records != nullptr)
        for (unsigned i = 0; i < block->count; ++i)
            Dispatch(block->records[i]);
    // The count goes to 0 even when the block had no records pointer.
    block->count = 0;
    return true;
}

void CMotionDispatcher::Dispatch(const MotionRecord& r)
{
    // Unusable records are dropped silently and not counted.
    if (!Usable(r))
        return;
    // Built for every record, though only some types use them.
    const double start[3] = {r.start.x, r.start.y, r.start.z};
    const double end[3] = {r.end.x, r.end.y, r.end.z};
    auto segment = [&](Counter counter, int segmentKind) {
        ++m_counters[counter];
        m_scene.AddSegment(r.kind, start, end, segmentKind);
    };
    switch (r.type) {
    // A move of kind 0 counts as a slew move, any other kind as a line; both are drawn as lines.
    case MotionType::kMove: segment(r.kind == 0 ? kSlewMoves : kLines, CPreviewElement::kLine); break;
    case MotionType::kArcSegment: segment(kArcSegments, CPreviewElement::kArc); break;
    case MotionType::kHelixSegment: segment(kHelixSegments, CPreviewElement::kHelix); break;
    case MotionType::kSplineSegment: segment(kSplineSegments, CPreviewElement::kSpline); break;
    case MotionType::kBezierSegment: segment(kBezierSegments, CPreviewElement::kBezier); break;
    // Drawn with the helix element but counted apart from helix segments.
    case MotionType::kArc3DSegment: segment(k3DArcSegments, CPreviewElement::kHelix); break;
    case MotionType::kSlew: segment(kSlewMoves, CPreviewElement::kLine); break;
    case MotionType::kPeckDrill: segment(kPeckDrills, CPreviewElement::kLine); break;
    case MotionType::kArc: {
        ++m_counters[kArcs];
        const double centre[2] = {r.centreX, r.centreY};
        m_scene.AddArc(r.kind, start, centre, r.radius, r.startAngle, r.endAngle, r.angleStep);
        break;
    }
    // Points, rasters, drills and extents are drawn without adding to any counter.
    case MotionType::kPoint: m_scene.AddPoint(start, r.value); break;
    case MotionType::kRasterBegin: {
        const double origin[2] = {r.start.x, r.start.y};
        const double resolution[2] = {r.resolutionX, r.resolutionY};
        m_scene.BeginRaster(origin, resolution, r.pixelsPerRow, r.rows);
        break;
    }
    case MotionType::kRasterRows: m_scene.AddRasterRows(r.rowCount, r.rowBytes); break;
    case MotionType::kRasterEnd:
        m_scene.EndRaster(m_turned, m_bottomUp);
        m_bottomUp = false;
        break;
    case MotionType::kDrill:
        // Plain drills are always drawn; drill details and gang drills only when the scene's
        // verboseDrills setting is on.
        m_scene.AddDrill(r.drillX, r.drillY, r.zTop, r.zBottom, r.diameter, r.number, true);
        break;
    case MotionType::kDrillDetail:
        if (m_scene.Settings().verboseDrills)
            m_scene.AddDrill(r.drillX, r.drillY, r.zTop, r.zBottom, r.diameter, r.number, false);
        break;
    case MotionType::kGangDrill:
        if (m_scene.Settings().verboseDrills) {
            const double first[2] = {r.first.x, r.first.y};
            const double second[2] = {r.second.x, r.second.y};
            m_scene.AddGangDrill(first, second, r.diameter, r.zTop, r.zBottom);
        }
        break;
    // Extents come from the end point, the only field Usable checked for this type.
    case MotionType::kJobExtents: m_scene.SetJobExtents(end); break;
    default:
        // 11, 15 and any type outside 1 to 19: drawn as a move, not counted.
        m_scene.AddSegment(r.kind, start, end, CPreviewElement::kLine);
        break;
    }
}
