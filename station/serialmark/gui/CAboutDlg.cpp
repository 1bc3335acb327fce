/*
 * Builds the About box: two text lines and an OK button stacked vertically, with the dialog sized
 * to fit them.
 */
#include "CAboutDlg.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace serialmark {

CAboutDlg::CAboutDlg(wxWindow* parent, const std::string& version) : wxDialog(parent, wxID_ANY, "About Serialmark")
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Serialmark - serial-number engraving station"), 0, wxALL, 12);
    // The version is read as UTF-8.
    top->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("Version " + version)), 0,
             wxLEFT | wxRIGHT | wxBOTTOM, 12);
    top->Add(CreateStdDialogButtonSizer(wxOK), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
}

}  // namespace serialmark
