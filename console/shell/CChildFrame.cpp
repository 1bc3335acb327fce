#include "CChildFrame.h"

namespace ZEL {

CChildFrame::CChildFrame(wxDocument* document, wxView* view, wxAuiMDIParentFrame* parent, const wxString& title)
    : wxDocChildFrameAnyBase(document, view, this)
{
    wxAuiMDIChildFrame::Create(parent, wxID_ANY, title);
    Bind(wxEVT_ACTIVATE, &CChildFrame::OnActivate, this);
    Bind(wxEVT_CLOSE_WINDOW, &CChildFrame::OnCloseWindow, this);
}

// The view and its document only: wx's own document manager would also offer to open files and
// recent files its own way, while the console opens them through its template choice.
bool CChildFrame::TryBefore(wxEvent& event)
{
    return (m_childView && m_childView->ProcessEventLocally(event)) || wxAuiMDIChildFrame::TryBefore(event);
}

void CChildFrame::OnActivate(wxActivateEvent& event)
{
    event.Skip();
    if (m_childView)
        m_childView->Activate(event.GetActive());
}

void CChildFrame::OnCloseWindow(wxCloseEvent& event)
{
    if (CloseView(event))
        Destroy();
}

}  // namespace ZEL
