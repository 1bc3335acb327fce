/*
 * Edits a copy of the M-code table, held in an MCodeDefinitions object, and shows its rows in a
 * fixed-pitch list box. Add, Edit and Delete change that copy and then rebuild the whole list with
 * ShowRows, selecting the row index the copy reports. The caller's table changes only if it reads
 * Table after OK. Help opens the document at the given path and is disabled when the path is
 * empty.
 */
#include "CMCodeDefinitionsDlg.h"

#include "CModifyMCodeDlg.h"
#include "HelpDocument.h"
#include "SettingsControlIds.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

using namespace SetupDeskIds;

CMCodeDefinitionsDlg::CMCodeDefinitionsDlg(wxWindow* parent, SetupDeskUi& ui, const std::vector<std::string>& table,
                                           const std::string& helpPath)
    : wxDialog(parent, wxID_ANY, "MCode Definitions"), m_ui(ui), m_rows(table), m_helpPath(helpPath)
{
    // The rows line up under their captions in a fixed-pitch font.
    const wxFont fixed(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE));
    // Widths of 7, 12, 15 and 8 right-align each caption at the end of its column, 42 characters
    // in all.
    auto* captions = new wxStaticText(this, wxID_ANY, wxString::Format("%7s%12s%15s%8s", "Mcode", "Device", "State",
                                                                       "Graphics"));
    captions->SetFont(fixed);
    m_list = new wxListBox(this, kMCodeList, wxDefaultPosition, wxSize(-1, 180), 0, nullptr, wxLB_SINGLE);
    m_list->SetFont(fixed);
    // Makes the list at least as wide as 46 characters of the fixed font; the height stays 180.
    m_list->SetMinSize(wxSize(m_list->GetTextExtent(wxString(' ', 46)).x, 180));

    auto* list = new wxBoxSizer(wxVERTICAL);
    list->Add(captions);
    list->Add(m_list, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto* add = new wxButton(this, kAddMCode, "&Add");
    auto* edit = new wxButton(this, kEditMCode, "&Edit");
    auto* remove = new wxButton(this, kDeleteMCode, "&Delete");
    auto* help = new wxButton(this, kMCodeHelp, "&Help");
    auto* ok = new wxButton(this, wxID_OK, "&OK");
    auto* cancel = new wxButton(this, wxID_CANCEL, "&Cancel");
    for (wxButton* button : {add, edit, remove, help, ok, cancel})
        buttons->Add(button, 0, wxEXPAND | wxBOTTOM, 4);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(list, 1, wxEXPAND | wxALL, 8);
    sizer->Add(buttons, 0, wxALL, 8);
    SetSizerAndFit(sizer);

    help->Enable(!m_helpPath.empty());
    add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Add(); });
    edit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Edit(); });
    remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Delete(); });
    help->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenHelp(); });
    ShowRows(0);
}

void CMCodeDefinitionsDlg::ShowRows(int select)
{
    m_list->Clear();
    for (const std::string& row : m_rows.Rows())
        m_list->Append(wxString::FromUTF8(row));
    // An index out of range, including wxNOT_FOUND after Delete, leaves no row selected.
    if (select >= 0 && select < static_cast<int>(m_list->GetCount()))
        m_list->SetSelection(select);
}

void CMCodeDefinitionsDlg::Add()
{
    CModifyMCodeDlg dialog(this, m_ui, MCodeDefinitions::Entry{});
    if (dialog.ShowModal() == wxID_OK)
        ShowRows(static_cast<int>(m_rows.Add(dialog.Entry())));
}

void CMCodeDefinitionsDlg::Edit()
{
    int selected = m_list->GetSelection();
    if (selected == wxNOT_FOUND)
        return;
    // The dialog starts from the entry parsed back out of the selected row's text. Edit likewise
    // returns the row's new index for selection.
    CModifyMCodeDlg dialog(this, m_ui, MCodeDefinitions::EntryOfRow(m_rows.Rows()[static_cast<size_t>(selected)]));
    if (dialog.ShowModal() == wxID_OK)
        ShowRows(static_cast<int>(m_rows.Edit(static_cast<size_t>(selected), dialog.Entry())));
}

void CMCodeDefinitionsDlg::Delete()
{
    int selected = m_list->GetSelection();
    if (selected == wxNOT_FOUND)
        return;
    // Deletion needs a Yes; any other answer keeps the row.
    if (m_ui.Message("Delete selected MCode definition?", platform::MB_YESNO) != platform::IDYES)
        return;
    m_rows.Delete(static_cast<size_t>(selected));
    ShowRows(wxNOT_FOUND);
}

void CMCodeDefinitionsDlg::OpenHelp()
{
    if (!HelpDocument::Open(m_helpPath))
        m_ui.Message(HelpDocument::CannotOpenMessage(m_helpPath));
}
