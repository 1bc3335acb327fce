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

#ifdef __WXGTK__
    // An AUI child frame is a frame class on a plain child widget: the top-level window's realize handler
    // would treat that widget as a GtkWindow (GLib and Gtk warnings for every tab); a child needs only the
    // plain window's.
    void GTKHandleRealized() override { wxWindow::GTKHandleRealized(); }
#endif

protected:
    bool TryBefore(wxEvent& event) override;

private:
    void OnActivate(wxActivateEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
};

}  // namespace ZEL
