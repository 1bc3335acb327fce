#include "WxDialogPanelHost.h"

#include "IPanelView.h"
#include "NCCPMessage.h"
#include "NPanelDocTemplate.h"
#include "NPanelFrame.h"
#include "NRealKelvane.h"
#include "ShellCommandIds.h"

#include <wx/event.h>

namespace ZEL {

// The close is queued to the frame's own Close command, as the panel's Close would be: while a keypad of the
// panel is up, the press that opened it waits on the stack, and the frame holds its close off until that
// press has returned (the pad ends as Cancel). So the close may happen a moment later; it is taken all the
// same.
bool WxDialogPanelHost::CloseModalPanel()
{
    NPanelFrame* frame = m_services.currentFrame();
    if (!frame || !frame->GetModalState().IsActive())
        return false;
    frame->GetModalState().End();
    wxQueueEvent(frame->GetEventHandler(), new wxCommandEvent(wxEVT_MENU, ID_PANEL_CLOSE));
    return true;
}

// Neither the dialog question (the controller asked for exactly this panel) nor the user's stored placement.
bool WxDialogPanelHost::OpenModalPanel(const std::string& path)
{
    NPanelDoc* document = m_services.panels.OpenPanel(&path, false, nullptr, true);
    if (!document)
        return false;
    NPanelFrame* frame = m_services.panels.FrameOf(*document);
    if (!frame)
        return false;
    frame->PostToView(m_services.lockTool() ? ID_LOCK_TOOL_ON : ID_LOCK_TOOL_OFF);
    if (IPanelView* view = frame->GetView())
        view->FitFrameToPanel();
    m_services.adoptFrame(*frame);
    frame->GetModalState().Begin();
    return true;
}

void WxDialogPanelHost::PostExecution(NController& controller, int command)
{
    auto* kelvane = dynamic_cast<NRealKelvane*>(&controller);
    if (!kelvane)
        return;
    NCCPMessage message(kMessageExecution);
    message.PutInt(command);
    kelvane->Post(message, 0);
}

}  // namespace ZEL
