#pragma once
// The Digitize window: the folder digitize runs are written to, with its picker, the run's status and the
// Reset Digitize button. Modeless, created hidden, closed by hiding.

#include "CDigitizeService.h"
#include "IFolderDialog.h"

#include <wx/dialog.h>

class wxButton;
class wxStaticText;
class wxTextCtrl;

class CDigitizeDlg final : public wxDialog {
public:
    enum : int { kStatus = 1022, kBrowse = 1026, kReset = 1027, kFolder = 1029 };

    CDigitizeDlg(wxWindow* parent, CDigitizeService& service, IFolderDialog& folders);

    void SetStatus(const std::string& text);
    wxString StatusText() const;
    wxString FolderText() const;

    void OnBrowseFolder();

private:
    CDigitizeService& m_service;
    IFolderDialog& m_folders;
    wxTextCtrl* m_folder = nullptr;
    wxButton* m_browse = nullptr;
    wxStaticText* m_status = nullptr;
};
