/*
 * Ties a control window to its control. The constructor registers the window for posted messages
 * and binds the command update, and the destructor unregisters its post target. Posted status
 * changes reach the control only outside test mode, test-mode commands switch the mode, and
 * exceptions thrown by handlers are printed instead of passed on.
 */
#include "NControlWindowBase.h"

#include "ControlWindowMessages.h"
#include "NDynamicControl.h"
#include "PStatusCache.h"
#include "PanelWindowHost.h"

#include <fmt/core.h>

#include <exception>

namespace ZEL {

NControlWindowBase::NControlWindowBase(PanelWindowHost& host, NDynamicControl& control, BaseKind baseKind,
                                       unsigned commandId, const NRect& deviceRect, long style)
    : NItemWindowBase(host, deviceRect, style), m_control(control), m_baseKind(baseKind), m_commandId(commandId)
{
    m_target = host.GetRegistry().Register(*this);
    Bind(wxEVT_UPDATE_UI, &NControlWindowBase::OnUpdateUI, this);
}

NControlWindowBase::~NControlWindowBase()
{
    GetHost().GetRegistry().Unregister(m_target);
}

void NControlWindowBase::OnPostedMessage(const platform::PostedMessage& message)
{
    // A handler that throws must not end the program: the notice is dropped and said.
    try {
        HandlePosted(message);
    } catch (const std::exception& e) {
        fmt::print(stderr, "PanelDeck: a control window's message {:#x} failed: {}\n", message.message, e.what());
    }
}

void NControlWindowBase::HandlePosted(const platform::PostedMessage& message)
{
    if (message.message == WM_STATUS_CHANGED) {
        if (!m_testMode)
            m_control.OnStatusNotify(static_cast<int>(message.wParam));
    } else if (message.message == WM_COMMAND && message.wParam == kTestModeOnCommand) {
        OnTestModeOn();
    } else if (message.message == WM_COMMAND && message.wParam == kTestModeOffCommand) {
        OnTestModeOff();
    }
}

void NControlWindowBase::OnTestModeOn()
{
    // Buttons are not refreshed here, since NButton::Enable repaints whenever its enabled state
    // changes.
    Enable(true);
    if (m_baseKind != BaseKind::kButton)
        Refresh();
    m_testMode = true;
}

void NControlWindowBase::OnTestModeOff()
{
    m_testMode = false;
    // The flag is cleared first so that the values from the secondary and then the primary update
    // reach the window again and replace the test values.
    m_control.OnSecondaryUpdate();
    m_control.OnPrimaryUpdate();
}

bool NControlWindowBase::IsDesignMode() const
{
    return m_control.IsDesignMode();
}

void NControlWindowBase::EnableCommandUI()
{
    m_commandUI = true;
}

void NControlWindowBase::OnUpdateUI(wxUpdateUIEvent&)
{
    // In test mode the command update is skipped, so it cannot change the enabled state that test
    // mode set.
    if (!m_commandUI || m_testMode)
        return;
    try {
        m_control.UpdateCommandUI();
    } catch (const std::exception& e) {
        fmt::print(stderr, "PanelDeck: a control window's command update failed: {}\n", e.what());
    }
}

}  // namespace ZEL
