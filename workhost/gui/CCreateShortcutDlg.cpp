/*
 * Asks for a shortcut name and a location, with OK disabled until a location button is clicked. OK
 * rejects an invalid name, then refocuses and selects the field. A valid name is combined with the
 * connection, program path and chosen location into a Request, which a CShortcutWriter built with
 * selectWorkspace creates. A failure shows its message and closes with wxID_CANCEL; success closes
 * with wxID_OK.
 */
#include "CCreateShortcutDlg.h"

#include "IPrompt.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CCreateShortcutDlg::CCreateShortcutDlg(wxWindow* parent, Services services)
    : wxDialog(parent, kDialogId, "Create Shortcut"), m_services(std::move(services))
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* explanation = new wxStaticText(
        this, wxID_ANY,
        "This function will create a Windows shortcut for this copy of WorkHost.  The new shortcut will be "
        "configured to use the currently active connection.");
    explanation->Wrap(360);
    column->Add(explanation, 0, wxALL, 10);
    column->Add(new wxStaticText(this, wxID_ANY, "Enter the shortcut &name..."), 0, wxLEFT | wxRIGHT, 10);
    m_name = new wxTextCtrl(this, kName, "", wxDefaultPosition, wxSize(360, -1));
    column->Add(m_name, 0, wxEXPAND | wxALL, 10);

    // A radio group always has one button on: a hidden first button holds the state "no location picked yet".
    auto* none = new wxRadioButton(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    none->Hide();
    m_startupMenu = new wxRadioButton(this, kStartupMenu, "Startup Menu");
    m_desktop = new wxRadioButton(this, kDesktop, "Desktop");
    none->SetValue(true);
    auto* locations = new wxBoxSizer(wxHORIZONTAL);
    locations->Add(m_startupMenu, 0, wxRIGHT, 20);
    locations->Add(m_desktop);
    column->Add(locations, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);

    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(column);

    // Disabled once the layout is done. A click on either location enables it, and nothing
    // disables it again.
    FindWindow(wxID_OK)->Disable();
    for (const int id : {kStartupMenu, kDesktop})
        Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { FindWindow(wxID_OK)->Enable(); }, id);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
}

void CCreateShortcutDlg::OnOK()
{
    const std::string name = m_name->GetValue().utf8_string();
    // On a rejected name the dialog stays open with the text selected, so typing replaces it.
    if (!CShortcutWriter::IsValidName(name)) {
        m_services.prompt.MessageBox(CShortcutWriter::kInvalidName, "WorkHost",
                                     platform::MB_OK | platform::MB_ICONEXCLAMATION);
        m_name->SetFocus();
        m_name->SelectAll();
        return;
    }
    CShortcutWriter::Request request;
    request.name = name;
    request.connection = m_services.connection;
    request.programPath = m_services.programPath;
    // OK is only enabled after a location click, so one of the two is on here; anything but
    // Startup Menu means Desktop.
    request.location = m_startupMenu->GetValue() ? CShortcutWriter::Location::StartupMenu
                                                 : CShortcutWriter::Location::Desktop;
    CShortcutWriter writer(m_services.selectWorkspace);
    if (const std::optional<std::string> failure = writer.Create(request)) {
        m_services.prompt.MessageBox(*failure, "WorkHost", platform::MB_OK | platform::MB_ICONEXCLAMATION);
        // A failed write closes the dialog as cancelled instead of offering a retry.
        EndDialog(wxID_CANCEL);
        return;
    }
    EndDialog(wxID_OK);
}
