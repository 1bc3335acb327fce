/*
 * Builds a property-sheet page with a fixed "Path:" label above a static text holding the given
 * UTF-8 path, which stretches across the page.
 */
#include "NPanelGeneralPage.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace ZEL {

NPanelGeneralPage::NPanelGeneralPage(wxWindow* parent, const std::string& path) : wxPanel(parent, wxID_ANY)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Path:"), 0, wxALL, 8);
    m_pathText = new wxStaticText(this, kPathText, wxString::FromUTF8(path.c_str()));
    sizer->Add(m_pathText, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 8);
    SetSizer(sizer);
}

}  // namespace ZEL
