#pragma once
// The lamp's window: the on or the off picture stretched into the window, optionally inside the entered
// frame. A disabled lamp draws no picture. A click outside design mode presses the control.

#include "NControlWindowBase.h"
#include "NDib.h"

#include <string>

namespace ZEL {

class NLed final : public NControlWindowBase {
public:
    NLed(PanelWindowHost& host, NDynamicControl& control, const NRect& deviceRect);

    // An empty path or a file that cannot be opened keeps that picture.
    void SetPictures(const std::string& onPath, const std::string& offPath);
    void SetState(bool on);
    void Toggle();
    bool GetState() const { return m_state; }
    void SetEnteredLook(bool on);
    bool HasEnteredLook() const { return m_enteredLook; }

    bool Enable(bool enable = true) override;
    void Draw(wxDC& dc) override;

protected:
    void OnRunLeftDown(wxMouseEvent& event) override;

private:
    bool m_state = false;
    bool m_enteredLook = false;
    NDib m_onPicture;
    NDib m_offPicture;
};

}  // namespace ZEL
