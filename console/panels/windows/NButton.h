#pragma once
// The command button's window (button, key and digital-output kinds). GTK has no owner-drawn buttons, so it
// keeps its own pressed state and mouse capture: a press presses the control, and every way of ending it
// (button up, a lost capture, disabling, ReleasePress, the window going) releases the control exactly once.
// It looks pushed while pressed with the pointer over it, and draws its 3-D frame, picture and caption.

#include "DoubleClickFilter.h"
#include "FontSettings.h"
#include "NControlWindowBase.h"
#include "NDib.h"

#include <wx/font.h>

#include <string>

namespace ZEL {

class NButton final : public NControlWindowBase {
public:
    NButton(PanelWindowHost& host, NDynamicControl& control, const NRect& deviceRect, unsigned commandId,
            const FontSettings& font);
    ~NButton() override;

    // An empty path frees that picture; a file that cannot be opened keeps it.
    void SetPictures(const std::string& onPath, const std::string& offPath);
    void SetCaptions(const std::string& on, const std::string& off);
    void SetFontSettings(const FontSettings& font);
    const FontSettings& GetFontSettings() const { return m_settings; }
    void SetState(bool on);
    void Toggle();
    bool GetState() const { return m_state; }
    void SetEnteredLook(bool on);
    bool GetStateToSend() const { return m_enteredLook ? m_state : !m_state; }
    void SetDoubleClickPresses(bool on) { m_doubleClickPresses = on; }
    bool IsPressed() const { return m_pressed; }
    bool LooksPushed() const { return m_pushed; }
    void ReleasePress();

    bool Enable(bool enable = true) override;
    void Draw(wxDC& dc) override;

protected:
    void OnRunLeftDown(wxMouseEvent& event) override;
    void OnRunLeftDClick(wxMouseEvent& event) override;

private:
    void BeginPress(bool pressControl);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void DrawCaption(wxDC& dc, const NRect& content, int push);

    std::string m_onCaption;
    std::string m_offCaption;
    bool m_state = true;
    bool m_enteredLook = false;
    bool m_doubleClickPresses = false;
    NDib m_onPicture;
    NDib m_offPicture;
    FontSettings m_settings;
    wxFont m_font;
    DoubleClickFilter m_clicks;
    bool m_pressed = false;     // the mouse is down on the button
    bool m_pressSent = false;   // the control heard the press and waits for the release
    bool m_pushed = false;      // drawn pushed: pressed with the pointer over it
};

}  // namespace ZEL
