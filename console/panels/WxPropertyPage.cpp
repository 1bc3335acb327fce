/*
 * Builds one wx panel from a page's control list, nesting group boxes with a stack of sizers. Each
 * control is kept in a map by id, so ShowFields can copy the page's values in and TakeTexts can
 * copy texts back out. Typing reaches the page at once through OnText, which m_showing silences
 * while ShowFields writes. A page button first takes all texts, then lets the page handle it, then
 * shows the fields again.
 */
#include "WxPropertyPage.h"

#include "NNumEdit.h"
#include "NPicPreview.h"
#include "NSizedComboBox.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <stack>

namespace ZEL {

namespace {

constexpr int kPreviewSide = 120;

wxString Label(const std::string& text)
{
    return wxString::FromUTF8(text);
}

}  // namespace

WxPropertyPage::WxPropertyPage(wxWindow* parent, NPropertyPage& page, IPageServices& services)
    : wxPanel(parent, wxID_ANY), m_page(page), m_services(services)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    // GroupStart pushes a new box into the current sizer; GroupEnd pops, but never the top sizer,
    // so a stray end is ignored and an unclosed group runs to the end of the page.
    std::stack<wxSizer*> groups;
    groups.push(top);
    for (const PageControl& control : page.GetControls()) {
        if (control.kind == PageControlKind::GroupStart) {
            auto* group = new wxStaticBoxSizer(wxVERTICAL, this, Label(control.label));
            groups.top()->Add(group, 0, wxEXPAND | wxALL, 6);
            groups.push(group);
        } else if (control.kind == PageControlKind::GroupEnd) {
            if (groups.size() > 1)
                groups.pop();
        } else {
            AddControl(*groups.top(), control);
        }
    }
    // Sizes the panel to its content, which in turn fixes the notebook page size.
    SetSizerAndFit(top);
}

void WxPropertyPage::AddControl(wxSizer& sizer, const PageControl& control)
{
    switch (control.kind) {
    case PageControlKind::Button: {
        auto* button = new wxButton(this, control.id, Label(control.label));
        button->Bind(wxEVT_BUTTON, [this, id = control.id](wxCommandEvent&) { OnButton(id); });
        sizer.Add(button, 0, wxALL, 4);
        break;
    }
    case PageControlKind::RadioGroup: AddRadioGroup(sizer, control); break;
    case PageControlKind::DropList: AddDropList(sizer, control); break;
    case PageControlKind::Preview: {
        auto* preview = new NPicPreview(this, control.id, wxDefaultPosition, wxSize(kPreviewSide, kPreviewSide));
        // A second control with the same id replaces the first in the map.
        m_previews[control.id] = preview;
        sizer.Add(preview, 0, wxALL | wxALIGN_RIGHT, 4);
        break;
    }
    // Everything else is a text edit: number, multi-line, read-only, spin and plain edits.
    default: AddEdit(sizer, control); break;
    }
}

void WxPropertyPage::AddEdit(wxSizer& sizer, const PageControl& control)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    if (!control.label.empty())
        row->Add(new wxStaticText(this, wxID_ANY, Label(control.label)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    wxTextCtrl* edit = nullptr;
    switch (control.kind) {
    case PageControlKind::NumberEdit: edit = new NNumEdit(this, control.id); break;
    case PageControlKind::MultiLineEdit:
        edit = new wxTextCtrl(this, control.id, wxString(), wxDefaultPosition, wxSize(-1, 90), wxTE_MULTILINE);
        break;
    case PageControlKind::ReadOnlyText: edit = new wxTextCtrl(this, control.id, wxString(), wxDefaultPosition,
                                                              wxDefaultSize, wxTE_READONLY); break;
    // Spin edits and plain edits share a plain wxTextCtrl; the spin button is added beside it
    // below.
    default: edit = new wxTextCtrl(this, control.id); break;
    }
    m_texts[control.id] = edit;
    // The id is captured by value, so OnText's lookup in m_texts always finds this edit.
    edit->Bind(wxEVT_TEXT, [this, id = control.id](wxCommandEvent&) { OnText(id); });
    row->Add(edit, 1, wxEXPAND);
    if (control.kind == PageControlKind::SpinEdit) {
        auto* spin = new wxSpinButton(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
        spin->SetRange(control.low, control.high);
        // SetValue raises wxEVT_TEXT, so a spin click reaches OnText and the page exactly as if
        // the number had been typed.
        spin->Bind(wxEVT_SPIN, [edit](wxSpinEvent& event) { edit->SetValue(wxString::Format("%d", event.GetPosition())); });
        m_spins[control.id] = spin;
        row->Add(spin, 0, wxEXPAND);
    }
    // Only a multi-line edit gets proportion 1 and takes the spare height of its group.
    sizer.Add(row, control.kind == PageControlKind::MultiLineEdit ? 1 : 0, wxEXPAND | wxALL, 4);
}

void WxPropertyPage::AddRadioGroup(wxSizer& sizer, const PageControl& control)
{
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, Label(control.label));
    std::vector<wxRadioButton*>& buttons = m_radios[control.id];
    // A hidden first button opens the wx radio group. Checking it clears all the visible ones,
    // which a wx radio group cannot otherwise do.
    auto* none = new wxRadioButton(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    none->Hide();
    buttons.push_back(none);
    for (std::size_t i = 0; i < control.options.size(); ++i) {
        auto* button = new wxRadioButton(this, control.options[i].first, Label(control.options[i].second));
        // The page gets the option's position in the list, not its control id.
        button->Bind(wxEVT_RADIOBUTTON, [this, group = control.id, index = static_cast<int>(i)](wxCommandEvent&) {
            m_page.SetRadio(group, index);
        });
        buttons.push_back(button);
        group->Add(button, 0, wxALL, 2);
    }
    sizer.Add(group, 0, wxEXPAND | wxALL, 6);
}

void WxPropertyPage::AddDropList(wxSizer& sizer, const PageControl& control)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, Label(control.label)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    auto* list = new NSizedComboBox(this, control.id);
    list->Bind(wxEVT_CHOICE, [this, id = control.id](wxCommandEvent& event) {
        // The selection goes straight into the page's list; no OnFieldChanged follows.
        m_page.GetList(id).selected = event.GetSelection();
    });
    m_lists[control.id] = list;
    row->Add(list, 1, wxEXPAND);
    sizer.Add(row, 0, wxEXPAND | wxALL, 4);
}

void WxPropertyPage::ShowFields()
{
    // ChangeValue raises no text event, but SetValue on the spins and list changes may still raise
    // events; the flag keeps OnText out while fields are written.
    m_showing = true;
    for (auto& [id, edit] : m_texts) {
        const wxString text = wxString::FromUTF8(m_page.GetFieldText(id));
        // An edit that already holds the text is left alone, keeping its caret and selection.
        if (edit->GetValue() != text)
            edit->ChangeValue(text);
        long value = 0;
        // The spin follows only when the text parses as a whole number; otherwise it keeps its old
        // position.
        if (const auto spin = m_spins.find(id); spin != m_spins.end() && text.ToLong(&value))
            spin->second->SetValue(static_cast<int>(value));
    }
    for (auto& [id, list] : m_lists) {
        const NChoiceList& choices = m_page.GetList(id);
        // The list is rebuilt from the page's entries on every show, then given the page's
        // selected index.
        list->Clear();
        for (const NListEntry& entry : choices.entries)
            list->Append(wxString::FromUTF8(entry.text));
        list->SetSelection(choices.selected);
    }
    for (auto& [group, buttons] : m_radios) {
        const int index = m_page.GetRadio(group);
        // The visible buttons start at position 1. For example, index 2 with four options (five
        // buttons) checks button 3; -1, or an index of 4 or more, checks the hidden button 0.
        const std::size_t shown = index >= 0 && static_cast<std::size_t>(index) + 1 < buttons.size()
                                      ? static_cast<std::size_t>(index) + 1
                                      : 0;
        buttons[shown]->SetValue(true);
    }
    m_showing = false;
}

void WxPropertyPage::TakeTexts()
{
    // Every edit is written back, read-only and multi-line ones included.
    for (auto& [id, edit] : m_texts)
        m_page.SetFieldText(id, edit->GetValue().utf8_string());
}

void WxPropertyPage::SelectField(int fieldId)
{
    if (const auto found = m_texts.find(fieldId); found != m_texts.end()) {
        found->second->SetFocus();
        found->second->SelectAll();
    }
}

NPicPreview* WxPropertyPage::FindPreview(int previewId) const
{
    const auto found = m_previews.find(previewId);
    return found == m_previews.end() ? nullptr : found->second;
}

void WxPropertyPage::OnText(int fieldId)
{
    if (m_showing)
        return;
    const wxString text = m_texts[fieldId]->GetValue();
    long value = 0;
    // Typing a number moves the spin to match.
    if (const auto spin = m_spins.find(fieldId); spin != m_spins.end() && text.ToLong(&value))
        spin->second->SetValue(static_cast<int>(value));
    m_page.SetFieldText(fieldId, text.utf8_string());
    // The text is stored before OnFieldChanged, so the page's handler sees the new value.
    m_page.OnFieldChanged(fieldId, m_services);
}

void WxPropertyPage::OnButton(int buttonId)
{
    // Texts are taken first so the page handles the button on what is typed. The fields are shown
    // again afterwards so changes made by the handler appear.
    TakeTexts();
    m_page.OnButton(buttonId, m_services);
    ShowFields();
}

}  // namespace ZEL
