#pragma once
// The DNC window: the DNC folder and its "..." chooser, the state of the service, Reset DNC, the elapsed time
// of the running job (timer 0x68) and the "Pendant View", a live copy of the machine's pendant. Modeless; it
// lives as long as the host and hides when closed. The pendant dialogue itself is CDncService's.

#include "CDncService.h"
#include "IFolderDialog.h"

#include <wx/dialog.h>
#include <wx/timer.h>

class CAppProfile;
class CDncTreeCtrl;
class wxButton;
class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;

class CDncDlg : public wxDialog {
public:
    enum : int {
        kStatus = 1022,
        kFileList = 1023,
        kPendantView = 1024,
        kFolder = 1025,
        kBrowse = 1026,
        kReset = 1027,
        kElapsed = 2012,
        kElapsedLabel = 2013,
        kTimerId = 0x68,
    };

    CDncDlg(wxWindow* parent, CDncService& service, CAppProfile& profile, IFolderDialog& folderDialog);
    ~CDncDlg() override;

    // The DNC folder from the profile, the 2 x 2 grid.
    void OnInitDialog();
    // A blank and the text, shown at once.
    void SetStatus(const std::string& text);
    void SetPendantGrid(int rows, int columns);
    // Shows the running job's elapsed time (and updates it every second), or hides it.
    void ShowElapsed(bool shown);
    void OnTimer();
    // The pendant was sent a page or the session ended: the view follows (and its size, when the grid changed).
    void PageChanged();
    void OnResetDnc();
    void OnBrowseFolder();

    CDncTreeCtrl& FileList() const { return *m_list; }
    wxString StatusText() const;
    wxString FolderText() const;
    bool ElapsedShown() const;
    wxString ElapsedText() const;

private:
    void SizeView();

    CDncService& m_service;
    CAppProfile& m_profile;
    IFolderDialog& m_folderDialog;
    wxStaticText* m_elapsedLabel = nullptr;
    wxStaticText* m_elapsed = nullptr;
    wxStaticBoxSizer* m_pendantView = nullptr;
    CDncTreeCtrl* m_list = nullptr;
    wxStaticText* m_status = nullptr;
    wxTextCtrl* m_folder = nullptr;
    wxButton* m_browse = nullptr;
    wxTimer m_timer;
    int m_sizedRows = 0;
    int m_sizedColumns = 0;
};
