/*
 * Lists the profile's users and keeps the selected one when OK ends the dialog; OK stays disabled
 * until the list reports a selection.
 */
#include "NUserSelectDialog.h"

#include "UserKeys.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace ZEL {

NUserSelectDialog::NUserSelectDialog(wxWindow* parent) : wxDialog(parent, wxID_ANY, "User Names")
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Select a user name"), 0, wxLEFT | wxTOP | wxRIGHT, 8);
    m_users = new wxListBox(this, kUsers, wxDefaultPosition, wxSize(240, 160), 0, nullptr, wxLB_SINGLE);
    top->Add(m_users, 1, wxEXPAND | wxALL, 8);
    top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);

    for (const std::string& user : ListUsers())
        m_users->Append(wxString::FromUTF8(user));
    // FindWindow(wxID_OK) finds the OK button made by the button sizer.
    FindWindow(wxID_OK)->Disable();
    m_users->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { FindWindow(wxID_OK)->Enable(); });
    m_users->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent& event) {
        // A double click ends the dialog only when an entry is selected.
        if (m_users->GetSelection() != wxNOT_FOUND)
            OnOk(event);
    });
    Bind(wxEVT_BUTTON, &NUserSelectDialog::OnOk, this, wxID_OK);
}

void NUserSelectDialog::OnOk(wxCommandEvent&)
{
    // The name is taken from the list's text as UTF-8, the way names were appended.
    m_userName = m_users->GetSelection() == wxNOT_FOUND ? std::string() : m_users->GetStringSelection().utf8_string();
    EndModal(wxID_OK);
}

}  // namespace ZEL
