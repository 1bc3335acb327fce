/*
 * Lays out the about box as the given text, with a 12-pixel border, above a right-aligned OK
 * button, sized to fit.
 */
#include "CAboutDlg.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace ZEL {

CAboutDlg::CAboutDlg(wxWindow* parent, const wxString& text) : wxDialog(parent, wxID_ANY, "About PanelDeck")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, text), wxSizerFlags().Border(wxALL, 12));
    sizer->Add(CreateButtonSizer(wxOK), wxSizerFlags().Right().Border(wxALL, 8));
    SetSizerAndFit(sizer);
}

}  // namespace ZEL
