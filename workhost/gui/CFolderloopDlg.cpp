/*
 * Builds the Folderloop window as a view of a CFolderloopService. Each control change goes
 * straight to the service, and ShowSettings reads every setting back, so the controls show what
 * the service holds rather than what was entered. The text boxes are read-only: folders change
 * only through the "..." pickers and the interval only through the spin button. Start/Stop acts on
 * the service's IsRunning, while the status line and button label are pushed in from outside
 * through SetStatus and SetButtonText.
 */
#include "CFolderloopDlg.h"

#include "CFolderBrowser.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CFolderloopDlg::CFolderloopDlg(wxWindow* parent, CFolderloopService& service, IFolderDialog& folders)
    : wxDialog(parent, wxID_ANY, "Folderloop"), m_service(service), m_folders(folders)
{
    // Three columns (label, box, button), with the box column stretching as the window widens.
    auto* grid = new wxFlexGridSizer(3, 4, 6);
    grid->AddGrowableCol(1);
    // One lambda builds both folder rows. editId == kInBox tells the button's handler which folder
    // it picks, and the button is captured so it can be disabled while its picker is open.
    auto addBox = [&](const char* label, int editId, int buttonId, wxTextCtrl*& edit) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        edit = new wxTextCtrl(this, editId, "", wxDefaultPosition, wxSize(260, -1), wxTE_READONLY);
        grid->Add(edit, 1, wxEXPAND);
        auto* browse = new wxButton(this, buttonId, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        grid->Add(browse);
        browse->Bind(wxEVT_BUTTON, [this, browse, editId](wxCommandEvent&) { BrowseBox(browse, editId == kInBox); });
    };
    addBox("&InBox:", kInBox, kInBoxBrowse, m_inBox);
    addBox("&OutBox:", kOutBox, kOutBoxBrowse, m_outBox);

    auto* intervalRow = new wxBoxSizer(wxHORIZONTAL);
    intervalRow->Add(new wxStaticText(this, wxID_ANY, "&Refresh interval (seconds):"), 0,
                     wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_interval = new wxTextCtrl(this, kInterval, "", wxDefaultPosition, wxSize(50, -1), wxTE_READONLY);
    intervalRow->Add(m_interval, 0, wxALIGN_CENTER_VERTICAL);
    m_spin = new wxSpinButton(this, kIntervalSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    // The spin button's range is 0 to 999; the value shown is still whatever the service reports.
    m_spin->SetRange(0, 999);
    intervalRow->Add(m_spin, 0, wxALIGN_CENTER_VERTICAL);

    m_autoStart = new wxCheckBox(this, kAutoStart, "&Activate Folderloop on startup of WorkHost");
    m_emptyOnExit = new wxCheckBox(this, kEmptyOnExit, "&Empty OutBox on WorkHost Exit");

    auto* statusBox = new wxStaticBoxSizer(wxVERTICAL, this, "Status");
    // Starts from the service's status with the same leading blank that SetStatus adds.
    m_status = new wxStaticText(statusBox->GetStaticBox(), kStatus, " " + wxString(service.Status()),
                                wxDefaultPosition, wxSize(440, -1), wxST_NO_AUTORESIZE);
    statusBox->Add(m_status, 0, wxEXPAND | wxALL, 4);
    m_startStop = new wxButton(statusBox->GetStaticBox(), kStartStop, "&Start Watching");
    statusBox->Add(m_startStop, 0, wxALIGN_RIGHT | wxALL, 4);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxEXPAND | wxALL, 8);
    column->Add(intervalRow, 0, wxLEFT | wxRIGHT, 8);
    column->Add(m_autoStart, 0, wxALL, 8);
    column->Add(m_emptyOnExit, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    column->Add(statusBox, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(column);

    m_spin->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent& event) {
        // The veto keeps the spin button from changing itself; OnSpin then sets it from the
        // service. For example, with interval 5, an up click asks the service for 6, and both
        // controls show what the service then holds.
        event.Veto();
        OnSpin(1);
    });
    m_spin->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent& event) {
        event.Veto();
        OnSpin(-1);
    });
    m_autoStart->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_service.SetAutoStart(m_autoStart->IsChecked()); });
    m_emptyOnExit->Bind(wxEVT_CHECKBOX,
                        [this](wxCommandEvent&) { m_service.SetEmptyOnExit(m_emptyOnExit->IsChecked()); });
    m_startStop->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStartStop(); });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Hide(); });
    // Fills every control from the service once all of them exist.
    ShowSettings();
}

void CFolderloopDlg::ShowSettings()
{
    m_inBox->ChangeValue(wxString::FromUTF8(m_service.InBox()));
    m_outBox->ChangeValue(wxString::FromUTF8(m_service.OutBox()));
    m_interval->ChangeValue(wxString::Format("%d", m_service.RefreshInterval()));
    m_spin->SetValue(m_service.RefreshInterval());
    m_autoStart->SetValue(m_service.AutoStart());
    m_emptyOnExit->SetValue(m_service.EmptyOnExit());
}

void CFolderloopDlg::SetStatus(const std::string& text)
{
    m_status->SetLabel(" " + wxString::FromUTF8(text));
    m_status->Update();
}

void CFolderloopDlg::SetButtonText(const std::string& text)
{
    m_startStop->SetLabel(wxString::FromUTF8(text));
}

wxString CFolderloopDlg::StatusText() const
{
    return m_status->GetLabel();
}

wxString CFolderloopDlg::ButtonText() const
{
    return m_startStop->GetLabel();
}

void CFolderloopDlg::OnStartStop()
{
    // Disabled while the service starts or stops, so a second click cannot arrive in the middle;
    // focus is put back on the button afterwards.
    m_startStop->Disable();
    if (m_service.IsRunning())
        m_service.Stop();
    else
        m_service.Start(CFolderloopService::Origin::Operator);
    m_startStop->Enable();
    m_startStop->SetFocus();
}

void CFolderloopDlg::OnSpin(int step)
{
    // The new value is read back from the service instead of using RefreshInterval() + step
    // directly.
    m_service.SetRefreshInterval(m_service.RefreshInterval() + step);
    m_interval->ChangeValue(wxString::Format("%d", m_service.RefreshInterval()));
    m_spin->SetValue(m_service.RefreshInterval());
}

void CFolderloopDlg::BrowseBox(wxButton* button, bool inBox)
{
    button->Disable();
    std::string folder = inBox ? m_service.InBox() : m_service.OutBox();
    CFolderBrowser browser(m_folders);
    if (browser.BrowseForFolder(folder, inBox ? "Please select the Folderloop InBox Folder"
                                              : "Please select the Folderloop OutBox Folder") == 0) {
        if (inBox)
            m_service.SetInBox(folder);
        else
            m_service.SetOutBox(folder);
    }
    ShowSettings();
    button->Enable();
}
