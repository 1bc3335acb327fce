/*
 * Builds the job information dialog from a template row, three boxed groups of labelled fields,
 * and OK and Cancel. AddField creates each field and keeps it in m_fields at its index in
 * kFieldIds, so texts, the field ids and m_fields share one order. The transfer methods copy texts
 * and templateName to and from the controls. Choosing a template loads its values into texts and
 * refreshes every field, and Save reads the controls first, then writes texts under the typed
 * name.
 */
#include "CJobInfoDlg.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// MaterialType, XY, Thickness, Tool1 to Tool10, Drill1, Drill2, Author, PrintNotes.
constexpr std::array<int, CJobInfoTemplates::kKeyCount> kFieldIds = {
    1035, 1036, 1037, 1038, 1039, 1041, 1042, 1043, 1044, 1045, 1046, 1047, 1048, 1049, 1050, 1051, 1055,
};
// The & marks each label's mnemonic letter; Tool 10 takes its 0.
constexpr const char* kToolLabels[10] = {"Tool &1:", "Tool &2:", "Tool &3:", "Tool &4:", "Tool &5:",
                                         "Tool &6:", "Tool &7:", "Tool &8:", "Tool &9:", "Tool 1&0:"};

// Position of id in kFieldIds, or -1 when it is absent; 1041 gives 5 because 1040 is not in the
// table.
int IndexOf(int id)
{
    const auto* found = std::find(kFieldIds.begin(), kFieldIds.end(), id);
    return found == kFieldIds.end() ? -1 : static_cast<int>(found - kFieldIds.begin());
}

}  // namespace

const std::array<int, CJobInfoTemplates::kKeyCount>& CJobInfoDlg::FieldIds()
{
    return kFieldIds;
}

CJobInfoDlg::CJobInfoDlg(wxWindow* parent, CJobInfoTemplates templates)
    : wxDialog(parent, wxID_ANY, "Job Information"), m_store(std::move(templates))
{
    auto* templateRow = new wxBoxSizer(wxHORIZONTAL);
    templateRow->Add(new wxStaticText(this, wxID_ANY, "&Template:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    // wxCB_SORT keeps the names sorted, so a selection index is read back through GetString.
    m_templates = new wxComboBox(this, kTemplateList, "", wxDefaultPosition, wxSize(200, -1), 0, nullptr,
                                 wxCB_DROPDOWN | wxCB_SORT);
    templateRow->Add(m_templates, 1, wxALIGN_CENTER_VERTICAL);
    templateRow->Add(new wxButton(this, kSaveButton, "&Save"), 0, wxLEFT, 5);

    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, "OK"));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, "Cancel"));
    buttons->Realize();

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(templateRow, 0, wxEXPAND | wxALL, 10);
    top->Add(MaterialGroup(), 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    top->Add(ToolGroup(), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    top->Add(AuthorGroup(), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    top->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);

    // Templates written later show at the next opening only.
    for (const std::string& name : m_store.List())
        m_templates->Append(wxString::FromUTF8(name));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SaveTemplate(); }, kSaveButton);
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { LoadTemplate(); }, kTemplateList);
}

void CJobInfoDlg::AddField(wxWindow* parent, wxSizer* grid, int id, const char* label, int width)
{
    grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    auto* field = new wxTextCtrl(parent, id, "", wxDefaultPosition, wxSize(width, -1));
    grid->Add(field, 1, wxEXPAND);
    // id must be one of kFieldIds; its index picks the slot that Field and the transfer loops use.
    m_fields[static_cast<std::size_t>(IndexOf(id))] = field;
}

wxSizer* CJobInfoDlg::MaterialGroup()
{
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Material");
    auto* grid = new wxFlexGridSizer(6, 5, 5);
    AddField(group->GetStaticBox(), grid, 1035, "T&ype:", 120);
    AddField(group->GetStaticBox(), grid, 1036, "&X, Y:", 90);
    AddField(group->GetStaticBox(), grid, 1037, "Thic&kness:", 70);
    group->Add(grid, 0, wxEXPAND | wxALL, 5);
    return group;
}

wxSizer* CJobInfoDlg::ToolGroup()
{
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Tool Info");
    auto* grid = new wxFlexGridSizer(4, 5, 5);
    grid->AddGrowableCol(1);
    grid->AddGrowableCol(3);
    // Two columns: tools 1 to 5 beside tools 6 to 10, then the drills.
    for (int row = 0; row < 5; ++row) {
        // kFieldIds[3] to [7] are tools 1 to 5 and [8] to [12] are tools 6 to 10, so each row
        // holds tool n beside tool n + 5.
        AddField(group->GetStaticBox(), grid, kFieldIds[3 + row], kToolLabels[row], 150);
        AddField(group->GetStaticBox(), grid, kFieldIds[8 + row], kToolLabels[5 + row], 150);
    }
    // The drills fill the last row of the four columns.
    AddField(group->GetStaticBox(), grid, 1049, "&Drill 1:", 150);
    AddField(group->GetStaticBox(), grid, 1050, "D&rill 2:", 150);
    group->Add(grid, 0, wxEXPAND | wxALL, 5);
    return group;
}

wxSizer* CJobInfoDlg::AuthorGroup()
{
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Author");
    auto* grid = new wxFlexGridSizer(2, 5, 5);
    grid->AddGrowableCol(1);
    AddField(group->GetStaticBox(), grid, 1051, "&Author:", 200);
    AddField(group->GetStaticBox(), grid, 1055, "&Notes:", 400);
    group->Add(grid, 0, wxEXPAND | wxALL, 5);
    return group;
}

wxTextCtrl* CJobInfoDlg::Field(int id) const
{
    const int index = IndexOf(id);
    // Null for an id outside the table.
    return index < 0 ? nullptr : m_fields[static_cast<std::size_t>(index)];
}

bool CJobInfoDlg::TransferDataToWindow()
{
    // Field i shows texts[i], so both follow the key order of kFieldIds.
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->ChangeValue(wxString::FromUTF8(texts[i]));
    // SetValue puts the name into the edit part even when it is not in the list.
    m_templates->SetValue(wxString::FromUTF8(templateName));
    return true;
}

bool CJobInfoDlg::TransferDataFromWindow()
{
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        texts[i] = m_fields[i]->GetValue().utf8_string();
    templateName = m_templates->GetValue().utf8_string();
    return true;
}

void CJobInfoDlg::SaveTemplate()
{
    // Reading the controls first makes the save use what is on screen, including a name typed but
    // not chosen.
    TransferDataFromWindow();
    // A name that is empty or not a plain file name writes nothing, as a failed write does: not reported.
    m_store.Save(templateName, texts);
}

void CJobInfoDlg::LoadTemplate()
{
    const int selection = m_templates->GetSelection();
    // No selection, or an empty entry, loads nothing.
    const std::string name = selection == wxNOT_FOUND ? std::string() : m_templates->GetString(selection).utf8_string();
    if (name.empty())
        return;
    // Loading replaces every text and then every field, so edits not saved to a template are lost.
    texts = m_store.Load(name);
    templateName = name;
    TransferDataToWindow();
}
