#pragma once
// The tracker of a selected panel item: its handles, what a point hits, and a resize or move drag as a state
// machine that the panel view feeds with mouse points and key states. All in device units of the view;
// scrolling is a translation, so a distance is the same in logical units.
//
// Handles lie outside the rectangle (8 units, twice the usual size). Hit codes: -1 nothing; 0 top-left,
// 1 top-right, 2 bottom-right, 3 bottom-left, 4 top, 5 right, 6 bottom, 7 left; 8 the middle (a move).

#include "NPoint.h"
#include "NRect.h"
#include "NSize.h"

namespace ZEL {

class PControlTracker {
public:
    static constexpr int kHandleSize = 8;
    static constexpr int kHitNothing = -1;
    static constexpr int kHitMiddle = 8;
    // A move shorter than this in both directions is taken for a shaky click.
    static constexpr int kMinimumMove = 3;

    enum class Cursor { Unchanged, Copy, FourWay };

    // Primary: the first item of the selection, drawn with a hatched border; the others with a dotted line.
    PControlTracker(const NRect& rect, NSize minimum, bool primary);

    const NRect& GetRect() const { return m_rect; }
    bool IsPrimary() const { return m_primary; }
    // The rectangle with its outside handles.
    NRect GetTrueRect() const;
    NRect GetHandleRect(int hitCode) const;
    int HitTest(NPoint point) const;

    // Starts a drag at the point: a handle resizes, the middle moves. False when the point hits nothing.
    bool Begin(NPoint start);
    // Starts moving the whole rectangle, wherever the point lies.
    void BeginMove(NPoint start);
    void OnMouseMove(NPoint point);
    // The drag ends; Ctrl held at this moment asks for a copy.
    void OnButtonUp(NPoint point, bool ctrlDown);
    // Escape or a lost mouse capture.
    void Cancel();
    bool IsTracking() const { return m_state == State::Tracking; }
    // While moving: the cursor the view shows for the Ctrl key's state.
    Cursor CursorFor(bool ctrlDown, bool ctrlPressedSinceLastQuery) const;

    // Results of a finished drag. Changed: moved by at least kMinimumMove in some direction, or resized.
    bool IsCancelled() const { return m_state == State::Cancelled; }
    bool IsChanged() const;
    NPoint GetMoveDistance() const;  // (0, 0) when the move was too short
    bool IsCopy() const { return m_copy; }

private:
    enum class State { Idle, Tracking, Finished, Cancelled };

    void StartDrag(NPoint start, int hit);
    NRect Dragged(NPoint point) const;

    NRect m_rect;
    NRect m_startRect;
    NSize m_minimum;
    bool m_primary;
    State m_state = State::Idle;
    int m_hit = kHitNothing;
    NPoint m_start;
    bool m_copy = false;
};

}  // namespace ZEL
