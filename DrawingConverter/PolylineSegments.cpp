/*
 * Builds a polyline's contour one segment at a time, holding the newest kept segment back so that
 * the next one can merge into it. Append drops null segments and those under 0.0001 long. Finish
 * hands the contour over and so must come last; it gives null when no segment was kept.
 */
#include "PolylineSegments.h"

#include "CContour.h"
#include "DrawingGeometry.h"

PolylineSegments::PolylineSegments(std::size_t expected) : m_contour(std::make_unique<CContour>())
{
    if (expected > 0)
        m_contour->ReserveLines(expected);
}

PolylineSegments::~PolylineSegments() = default;

void PolylineSegments::Append(std::unique_ptr<CGeomElement> segment)
{
    if (!segment || !(segment->Length() >= kShortestSegment))
        return;
    if (m_last && m_last->MergeOverlap(*segment))
        return;
    if (m_last)
        m_contour->Absorb(std::move(m_last));
    m_last = std::move(segment);
}

std::unique_ptr<CContour> PolylineSegments::Finish()
{
    if (!m_last)
        return nullptr;
    m_contour->Absorb(std::move(m_last));
    return std::move(m_contour);
}
