#pragma once
// The main window's bars as docked panes: the toolbar and the top bar above the views, the error list's bar below
// them. Only the error list's bar is ever hidden; its list is sized by the bar's own layout.

#include <wx/aui/framemanager.h>

class wxFrame;
class wxWindow;

class CPreviewReBar {
public:
    static constexpr const char* kToolBar = "ToolBar";
    static constexpr const char* kTopBar = "TopBar";
    static constexpr const char* kErrorBar = "ErrorBar";

    explicit CPreviewReBar(wxFrame& frame);
    ~CPreviewReBar();
    CPreviewReBar(const CPreviewReBar&) = delete;
    CPreviewReBar& operator=(const CPreviewReBar&) = delete;

    void AddBands(wxWindow* toolBar, wxWindow* topBar, wxWindow* errorBar, wxWindow* client);
    void ShowErrorBand(bool show);
    bool ErrorBandShown() const { return m_errorBandShown; }
    // Before the frame's windows go.
    void UnInit();

private:
    wxAuiManager m_manager;
    bool m_errorBandShown = false;
    bool m_live = true;
};
