/*
 * Drags a device-unit rectangle by one of eight handles or by its body. Begin or BeginMove records
 * the start point and rectangle and enters Tracking; OnMouseMove recomputes the rectangle from the
 * start; OnButtonUp finishes with the Ctrl state as the copy flag, and Cancel restores the start
 * rectangle. IsChanged and GetMoveDistance report only on a finished drag. Edge sums go through 64
 * bits and SaturateToInt.
 */
#include "PControlTracker.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace ZEL {

namespace {

enum Edge { kLeft = 1, kTop = 2, kRight = 4, kBottom = 8 };

// The edges that each handle drags.
int EdgesOf(int hitCode)
{
    // Indexed by hit code: 0–3 are the corners clockwise from top-left, 4–7 the middles of the
    // top, right, bottom and left edges; other codes drag no edge.
    static const int edges[] = {kLeft | kTop, kRight | kTop, kRight | kBottom, kLeft | kBottom,
                                kTop,         kRight,        kBottom,          kLeft};
    return hitCode >= 0 && hitCode < 8 ? edges[hitCode] : 0;
}

int Add(int a, int b)
{
    return SaturateToInt(std::int64_t{a} + b);
}

}  // namespace

PControlTracker::PControlTracker(const NRect& rect, NSize minimum, bool primary)
    : m_rect(rect.Normalized()), m_startRect(m_rect), m_minimum(minimum), m_primary(primary)
{
}

NRect PControlTracker::GetTrueRect() const
{
    return m_rect.Inflated(kHandleSize, kHandleSize);
}

NRect PControlTracker::GetHandleRect(int hitCode) const
{
    const NRect& r = m_rect;
    const int s = kHandleSize;
    const NPoint centre = r.Centre();
    // Edge handles are centred on the midpoint; all handles sit outside the rectangle.
    const int midX = Add(centre.x, -s / 2);
    const int midY = Add(centre.y, -s / 2);
    switch (hitCode) {
    case 0: return {Add(r.left, -s), Add(r.top, -s), r.left, r.top};
    case 1: return {r.right, Add(r.top, -s), Add(r.right, s), r.top};
    case 2: return {r.right, r.bottom, Add(r.right, s), Add(r.bottom, s)};
    case 3: return {Add(r.left, -s), r.bottom, r.left, Add(r.bottom, s)};
    case 4: return {midX, Add(r.top, -s), Add(midX, s), r.top};
    case 5: return {r.right, midY, Add(r.right, s), Add(midY, s)};
    case 6: return {midX, r.bottom, Add(midX, s), Add(r.bottom, s)};
    case 7: return {Add(r.left, -s), midY, r.left, Add(midY, s)};
    default: return {};
    }
}

int PControlTracker::HitTest(NPoint point) const
{
    // Handles are tested before the body, so a handle hit wins.
    for (int code = 0; code < 8; ++code) {
        if (GetHandleRect(code).Contains(point))
            return code;
    }
    return m_rect.Contains(point) ? kHitMiddle : kHitNothing;
}

bool PControlTracker::Begin(NPoint start)
{
    const int hit = HitTest(start);
    if (hit == kHitNothing)
        return false;
    StartDrag(start, hit);
    return true;
}

void PControlTracker::BeginMove(NPoint start)
{
    StartDrag(start, kHitMiddle);
}

void PControlTracker::StartDrag(NPoint start, int hit)
{
    m_hit = hit;
    m_start = start;
    // Taken from where the tracker stands, so every Dragged call works from the drag's beginning.
    m_startRect = m_rect;
    m_copy = false;
    m_state = State::Tracking;
}

NRect PControlTracker::Dragged(NPoint point) const
{
    // Measured from the start point, not the last move, so each mouse move recomputes from the
    // start rectangle.
    const int dx = SaturateToInt(std::int64_t{point.x} - m_start.x);
    const int dy = SaturateToInt(std::int64_t{point.y} - m_start.y);
    if (m_hit == kHitMiddle)
        return m_startRect.Offset(dx, dy);
    // A dragged edge stops where the rectangle reaches its minimum size; the opposite edge stays.
    NRect r = m_startRect;
    const int edges = EdgesOf(m_hit);
    if (edges & kLeft)
        r.left = std::min(Add(r.left, dx), Add(r.right, -m_minimum.width));
    if (edges & kRight)
        r.right = std::max(Add(r.right, dx), Add(r.left, m_minimum.width));
    if (edges & kTop)
        r.top = std::min(Add(r.top, dy), Add(r.bottom, -m_minimum.height));
    if (edges & kBottom)
        r.bottom = std::max(Add(r.bottom, dy), Add(r.top, m_minimum.height));
    return r;
}

void PControlTracker::OnMouseMove(NPoint point)
{
    if (m_state == State::Tracking)
        m_rect = Dragged(point);
}

void PControlTracker::OnButtonUp(NPoint point, bool ctrlDown)
{
    if (m_state != State::Tracking)
        return;
    m_rect = Dragged(point);
    // Copy depends on Ctrl at release only.
    m_copy = ctrlDown;
    m_state = State::Finished;
}

void PControlTracker::Cancel()
{
    if (m_state != State::Tracking)
        return;
    m_rect = m_startRect;
    m_state = State::Cancelled;
}

PControlTracker::Cursor PControlTracker::CursorFor(bool ctrlDown, bool ctrlPressedSinceLastQuery) const
{
    // Only a move drag changes the cursor: Ctrl shows copy; without Ctrl, the four-way cursor
    // shows only if Ctrl was pressed since the last query.
    if (m_state != State::Tracking || m_hit != kHitMiddle)
        return Cursor::Unchanged;
    if (ctrlDown)
        return Cursor::Copy;
    return ctrlPressedSinceLastQuery ? Cursor::FourWay : Cursor::Unchanged;
}

bool PControlTracker::IsChanged() const
{
    if (m_state != State::Finished)
        return false;
    // Size is compared separately, so a pure move counts only through GetMoveDistance.
    const bool resized = m_rect.Width() != m_startRect.Width() || m_rect.Height() != m_startRect.Height();
    return resized || GetMoveDistance() != NPoint{};
}

NPoint PControlTracker::GetMoveDistance() const
{
    if (m_state != State::Finished)
        return {};
    const int dx = SaturateToInt(std::int64_t{m_rect.left} - m_startRect.left);
    const int dy = SaturateToInt(std::int64_t{m_rect.top} - m_startRect.top);
    // Under kMinimumMove on both axes counts as no move; once either axis reaches it both
    // components are kept.
    if (std::abs(static_cast<std::int64_t>(dx)) < kMinimumMove && std::abs(static_cast<std::int64_t>(dy)) < kMinimumMove)
        return {};
    return {dx, dy};
}

}  // namespace ZEL
