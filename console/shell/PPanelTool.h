#pragma once
// A design tool of the panel view: what the left button and the mouse do on the panel in design mode. The
// base draws a rubber band from the button-down point while the button is held (points in device units).

#include "NPoint.h"
#include "NRect.h"

namespace ZEL {

class NPanelView;

class PPanelTool {
public:
    // Key flags of the mouse messages.
    static constexpr int kShift = 0x0004;
    static constexpr int kControl = 0x0008;

    explicit PPanelTool(NPanelView& view) : m_view(view) {}
    virtual ~PPanelTool();
    PPanelTool(const PPanelTool&) = delete;
    PPanelTool& operator=(const PPanelTool&) = delete;

    virtual void OnLButtonDown(int flags, NPoint point);
    virtual void OnLButtonUp(int flags, NPoint point);
    virtual void OnMouseMove(int flags, NPoint point);
    // True when the tool set the cursor for the point.
    virtual bool OnSetCursor(NPoint point);
    // The view lost the mouse while the band was drawn: the band goes, nothing is done.
    void CancelRubberBand();

    bool IsTracking() const { return m_tracking; }

protected:
    // The band's rectangle, normalised, in device units.
    NRect GetBand() const { return NRect{m_start.x, m_start.y, m_current.x, m_current.y}.Normalized(); }
    NRect GetLogicalBand() const;

    NPanelView& m_view;
    NPoint m_start;
    NPoint m_current;
    bool m_tracking = false;
};

}  // namespace ZEL
