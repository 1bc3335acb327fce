/*
 * Builds the Edit Type window from three single-choice lists, a Command/Monitor pair and a column
 * of buttons, and mirrors a PEditTypeModel that ShowModal discards and TransferDataToWindow
 * rebuilds on each showing. Each click goes to the model first; then only the controls that click
 * can change are refilled from it. OK and Edit Properties copy the model's choice into the
 * dialog's own fields before ending the modal loop.
 */
#include "PEditTypeDlg.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace ZEL {

namespace {

constexpr int kFieldGap = 7;

// Rebuilds a list box from the entry texts; a selection at or past the end leaves nothing
// selected, so an empty list shows no selection.
void Fill(wxListBox& list, const std::vector<PEditTypeModel::ListEntry>& entries, std::size_t selection)
{
    list.Clear();
    for (const auto& entry : entries)
        list.Append(wxString::FromUTF8(entry.text));
    if (selection < entries.size())
        list.SetSelection(static_cast<int>(selection));
}

// A caption above a list that fills the rest of its column.
wxSizer* Labelled(wxWindow* parent, const char* caption, wxWindow* list)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(parent, wxID_ANY, caption), 0, wxBOTTOM, 3);
    column->Add(list, 1, wxEXPAND);
    return column;
}

// A negative selection is passed on as 0; the model itself ignores an index past the end of its
// list.
std::size_t Selected(const wxCommandEvent& event)
{
    return event.GetSelection() < 0 ? 0 : static_cast<std::size_t>(event.GetSelection());
}

}  // namespace

PEditTypeDlg::PEditTypeDlg(wxWindow* owner, int kind, int dynamicTypeId)
    : NIdleDialog(owner, "Edit Type"), m_kind(kind), m_dynamicTypeId(dynamicTypeId)
{
    CreateControls();
    Bind(wxEVT_LISTBOX, &PEditTypeDlg::OnCategory, this, kCategoryList);
    Bind(wxEVT_LISTBOX, &PEditTypeDlg::OnComponent, this, kComponentList);
    Bind(wxEVT_LISTBOX, &PEditTypeDlg::OnDisplayAs, this, kDisplayAsList);
    Bind(wxEVT_RADIOBUTTON, &PEditTypeDlg::OnCommand, this, kCommandButton);
    Bind(wxEVT_RADIOBUTTON, &PEditTypeDlg::OnMonitor, this, kMonitorButton);
    Bind(wxEVT_BUTTON, &PEditTypeDlg::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &PEditTypeDlg::OnEditProperties, this, kEditPropertiesButton);
}

void PEditTypeDlg::CreateControls()
{
    const wxSize listSize(150, 200);
    m_categories = new wxListBox(this, kCategoryList, wxDefaultPosition, listSize, 0, nullptr, wxLB_SINGLE);
    m_components = new wxListBox(this, kComponentList, wxDefaultPosition, listSize, 0, nullptr, wxLB_SINGLE);
    m_kinds = new wxListBox(this, kDisplayAsList, wxDefaultPosition, wxSize(150, 120), 0, nullptr, wxLB_SINGLE);

    auto* function = new wxStaticBoxSizer(wxVERTICAL, this, "Function");
    // Both buttons sit in the Function box; wxRB_GROUP on the first makes the pair exclusive.
    m_command = new wxRadioButton(function->GetStaticBox(), kCommandButton, "Command", wxDefaultPosition,
                                  wxDefaultSize, wxRB_GROUP);
    m_monitor = new wxRadioButton(function->GetStaticBox(), kMonitorButton, "Monitor");
    function->Add(m_command, 0, wxALL, 3);
    function->Add(m_monitor, 0, wxALL, 3);

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(function, 0, wxEXPAND | wxBOTTOM, kFieldGap);
    right->Add(Labelled(this, "Display As", m_kinds), 1, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxEXPAND | wxBOTTOM, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxEXPAND | wxBOTTOM, 4);
    buttons->Add(new wxButton(this, kEditPropertiesButton, "Edit Properties..."), 0, wxEXPAND | wxBOTTOM, 4);
    // There are no help files on this system.
    auto* help = new wxButton(this, wxID_HELP, "Help");
    help->Disable();
    buttons->Add(help, 0, wxEXPAND);

    // Category takes the gap on all sides and Component only above and below, so a single gap
    // separates the two lists; the button column has no left gap because the right column already
    // has one.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(Labelled(this, "Category", m_categories), 1, wxEXPAND | wxALL, kFieldGap);
    row->Add(Labelled(this, "Component", m_components), 1, wxEXPAND | wxTOP | wxBOTTOM, kFieldGap);
    row->Add(right, 1, wxEXPAND | wxALL, kFieldGap);
    row->Add(buttons, 0, wxTOP | wxRIGHT | wxBOTTOM, kFieldGap);
    SetSizerAndFit(row);
}

int PEditTypeDlg::ShowModal()
{
    // Dropping the model makes TransferDataToWindow build a new one from m_kind and
    // m_dynamicTypeId, which after an earlier OK hold that choice.
    m_model.reset();
    m_editPropertiesAfter = false;
    const int result = NIdleDialog::ShowModal();
    // Only now: the owner opens the property sheet after this dialog's loop has ended.
    if (m_editPropertiesAfter && GetParent())
        wxQueueEvent(GetParent(), new wxCommandEvent(wxEVT_MENU, kEditPropertiesCommand));
    return result;
}

bool PEditTypeDlg::TransferDataToWindow()
{
    if (!m_model)
        m_model = std::make_unique<PEditTypeModel>(m_kind, m_dynamicTypeId);
    // The category list is filled only here, because no click changes its entries; the handlers
    // refill only the other controls.
    Fill(*m_categories, m_model->GetCategoryList(), m_model->GetCategorySelection());
    ShowModel();
    return NIdleDialog::TransferDataToWindow();
}

void PEditTypeDlg::ShowModel()
{
    Fill(*m_components, m_model->GetComponentList(), m_model->GetComponentSelection());
    ShowFunction();
    ShowKinds();
}

void PEditTypeDlg::ShowFunction()
{
    // With only one function offered, both buttons are disabled but still show which one the type
    // holds.
    const bool enabled = m_model->AreFunctionButtonsEnabled();
    m_command->Enable(enabled);
    m_monitor->Enable(enabled);
    m_command->SetValue(m_model->IsCommandChecked());
    m_monitor->SetValue(m_model->IsMonitorChecked());
}

void PEditTypeDlg::ShowKinds()
{
    Fill(*m_kinds, m_model->GetKindList(), m_model->GetKindSelection());
}

void PEditTypeDlg::OnCategory(wxCommandEvent& event)
{
    m_model->OnCategorySelected(Selected(event));
    ShowModel();
}

void PEditTypeDlg::OnComponent(wxCommandEvent& event)
{
    // The component list stays as it is, since a new component keeps the same category; only the
    // function pair and the kinds follow the new type.
    m_model->OnComponentSelected(Selected(event));
    ShowFunction();
    ShowKinds();
}

void PEditTypeDlg::OnDisplayAs(wxCommandEvent& event)
{
    // Nothing is refilled: the list already shows this selection and no other control depends on
    // it.
    m_model->OnKindSelected(Selected(event));
}

void PEditTypeDlg::OnCommand(wxCommandEvent&)
{
    m_model->OnCommandClicked();
    ShowFunction();
    ShowKinds();
}

void PEditTypeDlg::OnMonitor(wxCommandEvent&)
{
    m_model->OnMonitorClicked();
    ShowFunction();
    ShowKinds();
}

void PEditTypeDlg::TakeChoice()
{
    // An empty Display As or Component list gives 0 here.
    m_kind = m_model->GetChosenKind();
    m_dynamicTypeId = m_model->GetChosenDynamicType();
}

void PEditTypeDlg::OnOk(wxCommandEvent&)
{
    TakeChoice();
    EndModal(wxID_OK);
}

void PEditTypeDlg::OnEditProperties(wxCommandEvent&)
{
    TakeChoice();
    // ShowModal reads this flag once EndModal has ended the loop; the dialog still ends with OK,
    // so the caller takes the new type as well.
    m_editPropertiesAfter = true;
    EndModal(wxID_OK);
}

}  // namespace ZEL
