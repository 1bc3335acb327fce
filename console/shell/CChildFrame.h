#pragma once
// The MDI child frame of a job document: a tab of the main window holding one view. Commands reach
// the view and its document before the frame, then the main window; closing the frame closes the view, and with its last
// view the document.

#include <wx/aui/tabmdi.h>
#include <wx/docview.h>

namespace ZEL {

class CChildFrame final : public wxAuiMDIChildFrame, public wxDocChildFrameAnyBase {
public:
    CChildFrame(wxDocument* document, wxView* view, wxAuiMDIParentFrame* parent, const wxString& title);

protected:
    bool TryBefore(wxEvent& event) override;

private:
    void OnActivate(wxActivateEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
};

}  // namespace ZEL
