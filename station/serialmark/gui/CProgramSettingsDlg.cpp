/*
 * Lays out the station choice, the editable data directory and the read-only local log path in a
 * three-column grid; each path has a Browse button bound to its own handler. Folder browsing goes
 * through CFolderBrowser over the injected IFolderDialog. Log browsing goes through
 * m_chooseLogFile, which defaults to a save-file dialog and can be replaced with
 * SetLogFileChooser. Accept gathers the three controls and passes them to AcceptProgramSettings;
 * only when that agrees does it copy them into m_values and close. RunProgramSettings wraps the
 * whole round trip: load, show, and store on OK.
 */
#include "CProgramSettingsDlg.h"

#include "CFolderBrowser.h"
#include "LoginStart.h"
#include "WxFolderDialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace serialmark {

namespace {

// Window IDs of the two Browse buttons, used to route their clicks in the constructor's Bind
// calls.
enum { kBrowseDataDir = 1026, kBrowseLocalLog = 1028 };

std::optional<std::string> ChooseLogFileOnScreen(wxWindow* parent, const std::string& current)
{
    const std::filesystem::path path(current);
    // The current path is split so the dialog opens in its folder with its file name filled in; an
    // empty path gives an empty folder and name. wxFD_SAVE lets the operator name a file that does
    // not exist yet.
    wxFileDialog dialog(parent, "Local Log File", wxString::FromUTF8(path.parent_path().string()),
                        wxString::FromUTF8(path.filename().string()), "Log Files (*.mdb)|*.mdb|All Files (*.*)|*.*",
                        wxFD_SAVE);
    if (dialog.ShowModal() != wxID_OK) {
        return std::nullopt;
    }
    return dialog.GetPath().utf8_string();
}

}  // namespace

CProgramSettingsDlg::CProgramSettingsDlg(wxWindow* parent, const ProgramSettingsValues& values,
                                         platform::IPrompt& prompt, const PasswordHasher& hasher,
                                         IFolderDialog& folderDialog)
    : wxDialog(parent, wxID_ANY, "Program Settings"), m_prompt(prompt), m_hasher(hasher),
      m_folderDialog(folderDialog), m_values(values)
{
    // Captures this so the file dialog is parented on this window; SetLogFileChooser can replace
    // it.
    m_chooseLogFile = [this](const std::string& current) { return ChooseLogFileOnScreen(this, current); };

    auto* grid = new wxFlexGridSizer(3, 8, 8);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "Station ID:"), 0, wxALIGN_CENTER_VERTICAL);
    m_station = new wxChoice(this, wxID_ANY);
    for (const std::string& id : StationIdentifiers()) {
        m_station->Append(wxString::FromUTF8(id));
    }
    // StationChoiceIndex maps the stored station ID to its place in the StationIdentifiers list
    // just appended.
    m_station->SetSelection(StationChoiceIndex(values.stationId));
    grid->Add(m_station);
    grid->AddSpacer(0);

    grid->Add(new wxStaticText(this, wxID_ANY, "Data Directory:"), 0, wxALIGN_CENTER_VERTICAL);
    m_dataDir = new wxTextCtrl(this, wxID_ANY, wxString::FromUTF8(values.dataDir), wxDefaultPosition, wxSize(320, -1));
    grid->Add(m_dataDir, 1, wxEXPAND);
    grid->Add(new wxButton(this, kBrowseDataDir, "Browse..."));

    grid->Add(new wxStaticText(this, wxID_ANY, "Local Log File:"), 0, wxALIGN_CENTER_VERTICAL);
    m_localLog = new wxTextCtrl(this, wxID_ANY, wxString::FromUTF8(values.localLogFile), wxDefaultPosition,
                                wxSize(320, -1), wxTE_READONLY);
    grid->Add(m_localLog, 1, wxEXPAND);
    grid->Add(new wxButton(this, kBrowseLocalLog, "Browse..."));

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 12);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Accept(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { BrowseDataDir(); }, kBrowseDataDir);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { BrowseLocalLog(); }, kBrowseLocalLog);
}

void CProgramSettingsDlg::BrowseDataDir()
{
    std::string folder = m_dataDir->GetValue().utf8_string();
    CFolderBrowser browser(m_folderDialog);
    // Only a result of 0 counts as a choice; any other result leaves the field as typed.
    if (browser.BrowseForFolder(folder, "Please select the TSQ data directory") == 0) {
        m_dataDir->ChangeValue(wxString::FromUTF8(folder));
    }
}

void CProgramSettingsDlg::BrowseLocalLog()
{
    if (const auto chosen = m_chooseLogFile(m_localLog->GetValue().utf8_string())) {
        m_localLog->ChangeValue(wxString::FromUTF8(*chosen));
    }
}

bool CProgramSettingsDlg::Accept()
{
    ProgramSettingsValues values{m_station->GetStringSelection().utf8_string(), m_dataDir->GetValue().utf8_string(),
                                 m_localLog->GetValue().utf8_string()};
    // A refusal keeps the dialog open and m_values unchanged, so Values still reports what the
    // constructor was given.
    if (!AcceptProgramSettings(values, m_prompt, m_hasher)) {
        return false;
    }
    m_values = values;
    if (IsModal()) {
        EndModal(wxID_OK);
    } else {
        SetReturnCode(wxID_OK);
        Hide();
    }
    return true;
}

void RunProgramSettings(wxWindow* parent, platform::IPrompt& prompt, const PasswordHasher& hasher)
{
    // When the settings cannot be loaded, the dialog is not shown at all. On OK, the accepted
    // values are stored, not the loaded ones.
    const auto stored = LoadProgramSettings(prompt);
    if (!stored) {
        return;
    }
    WxFolderDialog folderDialog;
    CProgramSettingsDlg dialog(parent, *stored, prompt, hasher, folderDialog);
    if (dialog.ShowModal() == wxID_OK) {
        StoreProgramSettings(dialog.Values(), prompt);
    }
}

}  // namespace serialmark
