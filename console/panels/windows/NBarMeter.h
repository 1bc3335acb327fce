#pragma once
// The bar's window: a bar in the active-caption colour growing from the offset of zero, with the zero line.

#include "BarMeterModel.h"
#include "NControlWindowBase.h"

namespace ZEL {

class NBarMeter final : public NControlWindowBase {
public:
    static constexpr unsigned kWindowId = 105;

    NBarMeter(PanelWindowHost& host, NDynamicControl& control, const NRect& deviceRect);

    void SetRange(double a, double b);
    void SetValue(double value);
    void SetTestValue(double value);
    void SetHorizontal(bool horizontal);

    const BarMeterModel& GetModel() const { return m_model; }
    void Draw(wxDC& dc) override;

protected:
    void OnTestModeOn() override;
    void OnTestModeOff() override;

private:
    BarMeterModel m_model;
};

}  // namespace ZEL
