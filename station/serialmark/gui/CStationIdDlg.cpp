/*
 * Builds the modal Station ID picker: a label, a drop-down filled from StationIdentifiers() with
 * its first entry selected, and OK and Cancel buttons. StationId() reads the chosen entry back as
 * UTF-8 text.
 */
#include "CStationIdDlg.h"

#include "LoginStart.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace serialmark {

CStationIdDlg::CStationIdDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Station ID")
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Station ID:"), 0, wxALL, 8);
    m_choice = new wxChoice(this, wxID_ANY);
    // The entries keep the order StationIdentifiers() gives them, so selection 0 is its first
    // identifier.
    for (const std::string& id : StationIdentifiers()) {
        m_choice->Append(wxString::FromUTF8(id));
    }
    m_choice->SetSelection(0);
    top->Add(m_choice, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
}

// GetStringSelection gives an empty string when nothing is selected, so the caller then gets an
// empty ID.
std::string CStationIdDlg::StationId() const { return m_choice->GetStringSelection().utf8_string(); }

}  // namespace serialmark
