#pragma once
// The needle meter's window: a scale arc with its marks and a needle, drawn from the meter's model.

#include "ColourRef.h"
#include "NControlWindowBase.h"
#include "NeedleMeterModel.h"
#include "WxKeptDrawing.h"

namespace ZEL {

class NAnalogMeter final : public NControlWindowBase {
public:
    NAnalogMeter(PanelWindowHost& host, NDynamicControl& control, const NRect& deviceRect);

    void SetRange(double a, double b);
    void SetStartAngle(double degrees);
    void SetStopAngle(double degrees);
    void SetTicks(int ticks);
    void SetBackColour(ColourRef colour);
    void SetScaleColour(ColourRef colour);
    void SetNeedleColour(ColourRef colour);
    void SetValue(double value);
    void SetTestValue(double value);

    const NeedleMeterModel& GetModel() const { return m_model; }
    void Draw(wxDC& dc) override;

protected:
    void OnTestModeOn() override;
    void OnTestModeOff() override;

private:
    void OnSize(wxSizeEvent& event);
    void ForgetScale();
    void DrawScale(wxDC& dc, const wxSize& client) const;

    NeedleMeterModel m_model;
    ColourRef m_background = MakeColourRef(255, 255, 255);
    ColourRef m_needle = MakeColourRef(255, 0, 0);
    ColourRef m_scale = MakeColourRef(0, 0, 0);
    platform::WxKeptDrawing m_face;  // background, arc and ticks
};

}  // namespace ZEL
