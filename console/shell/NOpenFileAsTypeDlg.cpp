/*
 * Builds a single-selection list with OK and Cancel buttons. TransferDataToWindow fills the list
 * from the added templates, and GetChosenTemplate returns the template stored as the chosen row's
 * client data.
 */
#include "NOpenFileAsTypeDlg.h"

#include "NJobDocTemplate.h"

#include <wx/listbox.h>
#include <wx/sizer.h>

namespace ZEL {

NOpenFileAsTypeDlg::NOpenFileAsTypeDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Open File As")
{
    m_list = new wxListBox(this, kTemplateList, wxDefaultPosition, wxSize(200, 100), 0, nullptr, wxLB_SINGLE);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_list, 1, wxEXPAND | wxALL, 8);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(sizer);
}

bool NOpenFileAsTypeDlg::TransferDataToWindow()
{
    m_list->Clear();
    for (NJobDocTemplate* jobTemplate : m_templates) {
        const wxString name = jobTemplate->GetDocString(NJobDocTemplate::kFileNewName);
        // Templates with an empty file-new name are left out, so row numbers need not match the
        // order of m_templates; the client data carries each row's template.
        if (!name.empty())
            m_list->Append(name, static_cast<void*>(jobTemplate));
    }
    if (m_list->GetCount() > 0)
        m_list->SetSelection(0);
    return wxDialog::TransferDataToWindow();
}

NJobDocTemplate* NOpenFileAsTypeDlg::GetChosenTemplate() const
{
    const int selection = m_list->GetSelection();
    return selection == wxNOT_FOUND ? nullptr : static_cast<NJobDocTemplate*>(m_list->GetClientData(selection));
}

}  // namespace ZEL
