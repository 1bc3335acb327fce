#pragma once
// The session log window: the log file and the session's messages in a read-only text, titled with the log
// path, with Refresh, Close, Purge, Delete and Save As. Modeless; shown without taking the focus.

#include "CSessionLog.h"
#include "ISessionLogView.h"

#include <wx/dialog.h>

class wxTextCtrl;

class CSessionLogDlg final : public wxDialog, public ISessionLogView {
public:
    explicit CSessionLogDlg(CSessionLog& log);

    void SetLogTitle(const std::string& title) override;
    void SetText(const std::string& text) override;
    void AppendText(const std::string& text) override;
    void ShowWithoutActivating() override;
    void Hide() override;

    wxString Text() const;

private:
    void OnSaveAs();

    CSessionLog& m_log;
    wxTextCtrl* m_text = nullptr;
};
