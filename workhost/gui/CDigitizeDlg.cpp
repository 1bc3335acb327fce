/*
 * Shows the digitize folder read-only with a browse button, plus a status line with a Reset button
 * that calls the service's OnResetDigitize. SetStatus puts the text after one leading space, and
 * StatusText and FolderText read the controls back. Closing only hides the window, so the same
 * dialog can be shown again with its state.
 */
#include "CDigitizeDlg.h"

#include "CFolderBrowser.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CDigitizeDlg::CDigitizeDlg(wxWindow* parent, CDigitizeService& service, IFolderDialog& folders)
    : wxDialog(parent, wxID_ANY, "Digitize"), m_service(service), m_folders(folders)
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_FOLDER, wxART_MESSAGE_BOX)), 0,
             wxALL, 8);
    auto* folderColumn = new wxBoxSizer(wxVERTICAL);
    folderColumn->Add(new wxStaticText(this, wxID_ANY, "&Digitize files to this folder:"), 0, wxBOTTOM, 4);
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    m_folder = new wxTextCtrl(this, kFolder, wxString::FromUTF8(service.Folder()), wxDefaultPosition,
                              wxSize(260, -1), wxTE_READONLY);
    folderRow->Add(m_folder, 1, wxEXPAND | wxRIGHT, 4);
    m_browse = new wxButton(this, kBrowse, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    folderRow->Add(m_browse);
    folderColumn->Add(folderRow, 0, wxEXPAND);
    top->Add(folderColumn, 1, wxEXPAND | wxALL, 8);

    auto* statusBox = new wxStaticBoxSizer(wxVERTICAL, this, "Status");
    m_status = new wxStaticText(statusBox->GetStaticBox(), kStatus, " Inactive...", wxDefaultPosition,
                                wxSize(440, -1), wxST_NO_AUTORESIZE);
    statusBox->Add(m_status, 0, wxEXPAND | wxALL, 4);
    auto* reset = new wxButton(statusBox->GetStaticBox(), kReset, "&Reset Digitize");
    statusBox->Add(reset, 0, wxALIGN_RIGHT | wxALL, 4);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 0, wxEXPAND);
    column->Add(statusBox, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(column);

    m_browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowseFolder(); });
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_service.OnResetDigitize(); });
    // The handler neither skips nor destroys, so the close request leaves the window alive and
    // hidden.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Hide(); });
}

// Update repaints the label immediately instead of waiting for the event loop.
void CDigitizeDlg::SetStatus(const std::string& text)
{
    m_status->SetLabel(" " + wxString::FromUTF8(text));
    m_status->Update();
}

wxString CDigitizeDlg::StatusText() const
{
    return m_status->GetLabel();
}

wxString CDigitizeDlg::FolderText() const
{
    return m_folder->GetValue();
}

// Browse is disabled while the folder dialog is open and enabled again afterwards. An empty
// service folder starts the browse at "/". ChooseFolder and the text field both receive folder as
// it stands after BrowseForFolder returns.
void CDigitizeDlg::OnBrowseFolder()
{
    m_browse->Disable();
    std::string folder = m_service.Folder().empty() ? std::string("/") : m_service.Folder();
    CFolderBrowser browser(m_folders);
    browser.BrowseForFolder(folder, "Please select the Digitize Folder");
    m_service.ChooseFolder(folder);
    m_folder->ChangeValue(wxString::FromUTF8(folder));
    m_browse->Enable();
}
