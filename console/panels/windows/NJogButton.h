#pragma once
// The jog arrow's window. GTK has no owner-drawn buttons, so it keeps its own pressed state and mouse
// capture. Only the arrow answers the mouse (outside it a click is ignored, or goes to the view in design
// mode); a press jogs at the speed of the point, a drag changes the speed, and every way of ending the press
// (button up, dragging off the arrow, a lost capture, disabling, ReleasePress, the window going) releases
// exactly once with speed 0.

#include "DoubleClickFilter.h"
#include "JogArrowModel.h"
#include "NControlWindowBase.h"

namespace ZEL {

class NJogButton final : public NControlWindowBase {
public:
    static constexpr unsigned kWindowId = 137;

    NJogButton(PanelWindowHost& host, NDynamicControl& control, const NRect& deviceRect);
    ~NJogButton() override;

    void SetDirection(int direction);
    void SetPositive(bool positive);
    int GetSpeed() const { return m_speed; }
    bool IsPressed() const { return m_pressed; }
    void ReleasePress();

    bool Enable(bool enable = true) override;
    const JogArrowModel& GetModel() const { return m_model; }
    void Draw(wxDC& dc) override;

protected:
    void OnTestModeOff() override;
    void OnRunLeftDown(wxMouseEvent& event) override;
    void OnRunLeftDClick(wxMouseEvent& event) override;

private:
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnSize(wxSizeEvent& event);
    void Press(NPoint point);
    void DrawSign(wxDC& dc);

    JogArrowModel m_model;
    DoubleClickFilter m_clicks;
    int m_speed = 0;
    bool m_pressed = false;
};

}  // namespace ZEL
