/*
 * Builds a page in which a list of rows sits over a read-only name field and an editable path
 * field with a Browse button, all showing a PPanelPathRows model. SetLists only stores the name
 * and path lists; Initialise turns them into rows, and Apply writes the model's rows back into the
 * same lists. A list selection, the path field losing the focus, and Browse each update the model
 * first, then redraw rows or fields from it.
 */
#include "NPanelPathsDlg.h"

#include "IPageServices.h"
#include "PictureFields.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace ZEL {

NPanelPathsDlg::NPanelPathsDlg(wxWindow* parent, FileChooser chooseFile)
    : wxPanel(parent, wxID_ANY), m_chooseFile(std::move(chooseFile))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Single selection and a horizontal scroll bar, as rows of the form name = path can be wider
    // than the list.
    m_rows = new wxListBox(this, kRows, wxDefaultPosition, wxSize(380, 160), 0, nullptr, wxLB_SINGLE | wxLB_HSCROLL);
    top->Add(m_rows, 1, wxEXPAND | wxALL, 8);
    auto* fields = new wxFlexGridSizer(3, 4, 6);
    fields->AddGrowableCol(1);
    fields->Add(new wxStaticText(this, wxID_ANY, "Dialog"), 0, wxALIGN_CENTER_VERTICAL);
    m_name = new wxTextCtrl(this, kName, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    fields->Add(m_name, 1, wxEXPAND);
    fields->AddSpacer(0);
    fields->Add(new wxStaticText(this, wxID_ANY, "&Path"), 0, wxALIGN_CENTER_VERTICAL);
    m_path = new wxTextCtrl(this, kPath);
    fields->Add(m_path, 1, wxEXPAND);
    m_browse = new wxButton(this, kBrowse, "&Browse...");
    fields->Add(m_browse);
    top->Add(fields, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(top);

    m_rows->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) {
        m_model.Select(static_cast<std::size_t>(event.GetSelection()));
        ShowFields();
    });
    // Skip lets the text control's own focus handling run; typed text reaches the model only when
    // the field loses the focus.
    m_path->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        TakePathField();
    });
    m_browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    // Called now so that the path field and Browse start enabled or disabled as the model says.
    ShowFields();
}

void NPanelPathsDlg::SetLists(std::vector<std::string> names, std::vector<std::string> paths)
{
    m_names = std::move(names);
    m_paths = std::move(paths);
}

void NPanelPathsDlg::Initialise()
{
    m_model.Fill(m_names, m_paths);
    ShowRows();
    ShowFields();
}

void NPanelPathsDlg::Apply()
{
    m_model.TakeLists(m_names, m_paths);
}

void NPanelPathsDlg::TakePathField()
{
    // With no row selected, the typed text has nowhere to go and is dropped.
    if (!m_model.GetSelection())
        return;
    m_model.PathEdited(m_path->GetValue().utf8_string());
    ShowRows();
}

void NPanelPathsDlg::ShowRows()
{
    m_rows->Clear();
    for (const std::string& row : m_model.GetRows())
        m_rows->Append(wxString::FromUTF8(row));
    // Clearing the list drops its selection, so the selection is set again from the model.
    if (const auto selection = m_model.GetSelection())
        m_rows->SetSelection(static_cast<int>(*selection));
}

void NPanelPathsDlg::ShowFields()
{
    m_name->ChangeValue(wxString::FromUTF8(m_model.GetNameField()));
    // ChangeValue, unlike SetValue, sends no text-changed event.
    m_path->ChangeValue(wxString::FromUTF8(m_model.GetPathField()));
    m_path->Enable(m_model.IsPathEnabled());
    m_browse->Enable(m_model.IsPathEnabled());
}

void NPanelPathsDlg::OnBrowse()
{
    // The text typed so far counts, as the field has not lost the focus to a row.
    const std::string typed = m_path->GetValue().utf8_string();
    FileDialogRequest request;
    request.panelFile = true;
    request.title = "Select";
    // The unassigned placeholder is not passed as a file name, so the dialog starts with an empty
    // name and no folder.
    request.initialFileName = typed == "<Not Assigned>" ? std::string() : typed;
    request.initialFolder = FolderOf(request.initialFileName);
    request.filterName = "Control Panels (*.pdk)";
    request.filterPattern = "*.pdk";
    request.defaultExtension = "pdk";
    request.mustExist = true;
    // With no chooser, or on Cancel, nothing changes.
    const std::optional<std::string> chosen = m_chooseFile ? m_chooseFile(this, request) : std::nullopt;
    if (!chosen)
        return;
    // Both rows and fields are redrawn, as the chosen path changes the selected row's text and the
    // path field.
    m_model.PathChosen(*chosen);
    ShowRows();
    ShowFields();
}

}  // namespace ZEL
