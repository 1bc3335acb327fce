#pragma once
// The rotary knob's window: a scale, a 3-D knob and its indicator dot. The knob keeps its angle; a press or
// a drag turns it to the pointer, never across the gap at the bottom.

#include "NControlWindowBase.h"
#include "RotaryModel.h"

namespace ZEL {

class NRotary final : public NControlWindowBase {
public:
    NRotary(PanelWindowHost& host, NDynamicControl& control, const NRect& deviceRect);

    void SetAngle(double degrees);
    double GetAngle() const { return m_model.GetAngle(); }
    const RotaryModel& GetModel() const { return m_model; }

    void Draw(wxDC& dc) override;

protected:
    void OnRunLeftDown(wxMouseEvent& event) override;

private:
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnSize(wxSizeEvent& event);
    void TurnTo(const wxMouseEvent& event);

    RotaryModel m_model;
    bool m_dragging = false;
};

}  // namespace ZEL
