#pragma once
// The plain push button of the OK and Cancel items, drawn by the desktop's own renderer. It presses its item
// only when the button comes up over it, outside design mode.

#include "NItemWindowBase.h"

#include <string>

namespace ZEL {

class NMDIMediator;

class NSimpleButton final : public NItemWindowBase {
public:
    NSimpleButton(PanelWindowHost& host, NMDIMediator& item, const NRect& deviceRect, const std::string& caption);

    void SetCaption(const std::string& caption);
    bool LooksPushed() const { return m_pushed; }

    void Draw(wxDC& dc) override;

protected:
    bool IsDesignMode() const override;
    void OnRunLeftDown(wxMouseEvent& event) override;
    void OnRunLeftDClick(wxMouseEvent& event) override;

private:
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void EndPress();

    NMDIMediator& m_item;
    std::string m_caption;
    bool m_pressed = false;
    bool m_pushed = false;
};

}  // namespace ZEL
