#pragma once
// The Folderloop window: in-box and out-box with their folder pickers, the polling interval, the two start-up
// and exit choices, the Start/Stop button and the status line. Modeless, created hidden, closed by hiding; the
// service behind it keeps running while it is hidden.

#include "CFolderloopService.h"
#include "IFolderDialog.h"

#include <wx/dialog.h>

class wxButton;
class wxCheckBox;
class wxSpinButton;
class wxStaticText;
class wxTextCtrl;

class CFolderloopDlg final : public wxDialog {
public:
    enum : int {
        kStatus = 1022,
        kOutBoxBrowse = 1028,
        kStartStop = 1030,
        kInBox = 1031,
        kOutBox = 1032,
        kInBoxBrowse = 1033,
        kIntervalSpin = 1034,
        kInterval = 1035,
        kAutoStart = 1041,
        kEmptyOnExit = 1057,
    };

    CFolderloopDlg(wxWindow* parent, CFolderloopService& service, IFolderDialog& folders);

    // The service's status line and button text.
    void SetStatus(const std::string& text);
    void SetButtonText(const std::string& text);
    wxString StatusText() const;
    wxString ButtonText() const;

    void OnStartStop();
    void OnSpin(int step);

private:
    void ShowSettings();
    void BrowseBox(wxButton* button, bool inBox);

    CFolderloopService& m_service;
    IFolderDialog& m_folders;
    wxTextCtrl* m_inBox = nullptr;
    wxTextCtrl* m_outBox = nullptr;
    wxTextCtrl* m_interval = nullptr;
    wxSpinButton* m_spin = nullptr;
    wxCheckBox* m_autoStart = nullptr;
    wxCheckBox* m_emptyOnExit = nullptr;
    wxButton* m_startStop = nullptr;
    wxStaticText* m_status = nullptr;
};
