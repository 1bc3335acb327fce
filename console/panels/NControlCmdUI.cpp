/*
 * Decides whether a control's window is enabled. The constructor snapshots the control's id,
 * controller, notify index, notify item and secondary value, so handlers see those values as they
 * were at that moment. Update then asks the router, falls back to the secondary value, and applies
 * the result to the window.
 */
#include "NControlCmdUI.h"

#include "IControlCommandRouter.h"
#include "IControlWindow.h"
#include "NDynamicControl.h"

namespace ZEL {

NControlCmdUI::NControlCmdUI(NDynamicControl& control)
    : m_control(control),
      m_id(control.GetWindow() ? control.GetWindow()->GetControlId() : kNoCommand),
      m_controller(control.GetController()),
      m_notifyIndex(control.GetNotifyIndex()),
      m_notifyItem(control.GetNotifyItem()),
      m_index(control.GetIndex()),
      m_secondaryValue(false)
{
    // The value stays false when there is no secondary item or the read fails.
    if (control.GetSecondaryItem() != 0 && !control.ReadSecondaryBool(m_secondaryValue))
        m_secondaryValue = false;
}

bool NControlCmdUI::Update(IControlCommandRouter& router)
{
    // An unknown type disables the window before the id is checked, so even windows without an id
    // are disabled.
    if (!m_control.IsTypeFound()) {
        EnableWindow(false);
        return true;
    }
    if (m_id == kNoCommand || m_id == kNoCommandAlt)
        return true;
    // An empty optional means no handler answered; that falls through to the secondary value, and
    // Update returns false.
    if (const std::optional<bool> answer = router.RouteUpdateUI(*this)) {
        EnableWindow(*answer);
        return true;
    }
    EnableWindow(m_secondaryValue);
    return false;
}

void NControlCmdUI::EnableWindow(bool enable)
{
    if (IControlWindow* window = m_control.GetWindow())
        window->Enable(enable);
}

}  // namespace ZEL
