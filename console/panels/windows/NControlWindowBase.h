#pragma once
// What every controller-bound control's window adds to an item window: it registers for posted messages
// and takes the status cache's WM_STATUS_CHANGED (not in test mode) and the view's test mode on (173) and
// off (174); command windows are enabled by the shell's routing at idle time.
//
// The three window bases of the original differ only in a few answers, kept here as the window's base kind:
// a plain window and a static ignore a left click outside design mode and repaint on entering test mode; a
// button handles the click itself (its own pressed state) and does not repaint there.

#include "IPostedMessageHandler.h"
#include "NItemWindowBase.h"

namespace ZEL {

class NDynamicControl;

class NControlWindowBase : public NItemWindowBase, public platform::IPostedMessageHandler {
public:
    enum class BaseKind { kControl, kStatic, kButton };
    static constexpr unsigned kNoCommandId = 0xFFFF;

    NControlWindowBase(PanelWindowHost& host, NDynamicControl& control, BaseKind baseKind, unsigned commandId,
                       const NRect& deviceRect, long style);
    ~NControlWindowBase() override;

    platform::PostTargetId GetPostTarget() const { return m_target; }
    unsigned GetCommandId() const { return m_commandId; }
    bool IsTestMode() const { return m_testMode; }
    NDynamicControl& GetControl() const { return m_control; }

    void OnPostedMessage(const platform::PostedMessage& message) override;

protected:
    virtual void OnTestModeOn();
    virtual void OnTestModeOff();
    bool IsDesignMode() const override;
    void ClearTestMode() { m_testMode = false; }
    // Command windows (buttons, jog arrows) ask the shell's routing at idle time whether they are enabled.
    void EnableCommandUI();

private:
    void OnUpdateUI(wxUpdateUIEvent& event);
    void HandlePosted(const platform::PostedMessage& message);

    NDynamicControl& m_control;
    BaseKind m_baseKind;
    unsigned m_commandId;
    platform::PostTargetId m_target = platform::kNoPostTarget;
    bool m_testMode = false;
    bool m_commandUI = false;
};

}  // namespace ZEL
