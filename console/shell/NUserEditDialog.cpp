/*
 * Edits the stored users: a list of names kept in step with m_names, plus buttons that create,
 * copy or delete user keys at once. Each action changes the list only when its key call succeeds;
 * Delete and Copy... are enabled only while an entry is selected.
 */
#include "NUserEditDialog.h"

#include "IPrompt.h"
#include "PCopyUserDialog.h"
#include "PNewUserDialog.h"
#include "PromptText.h"
#include "UserKeys.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace ZEL {

namespace {

// Message boxes share the new-user dialog's caption.
constexpr const char* kCaption = PNewUserDialog::kCaption;

}  // namespace

NUserEditDialog::NUserEditDialog(const std::string& currentUser, platform::IPrompt& prompt, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "User Names"), m_currentUser(currentUser), m_prompt(prompt)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Select a user name"), 0, wxLEFT | wxTOP | wxRIGHT, 8);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_users = new wxListBox(this, kUsers, wxDefaultPosition, wxSize(240, 160), 0, nullptr, wxLB_SINGLE);
    row->Add(m_users, 1, wxEXPAND | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto* newUser = new wxButton(this, kNewUser, "New User...");
    m_delete = new wxButton(this, kDelete, "Delete");
    m_copy = new wxButton(this, kCopy, "Copy...");
    auto* close = new wxButton(this, kClose, "Close");
    for (wxButton* button : {newUser, m_delete, m_copy})
        buttons->Add(button, 0, wxEXPAND | wxBOTTOM, 4);
    buttons->AddStretchSpacer();
    buttons->Add(close, 0, wxEXPAND);
    row->Add(buttons, 0, wxEXPAND);
    top->Add(row, 1, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);

    // m_names holds the names in list order, so a list index indexes it directly.
    m_names = ListUsers();
    for (const std::string& name : m_names)
        m_users->Append(wxString::FromUTF8(name));
    // Nothing is selected yet, so Delete and Copy... start disabled.
    EnableEntryButtons(false);
    m_users->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { EnableEntryButtons(true); });
    Bind(wxEVT_BUTTON, &NUserEditDialog::OnNewUser, this, kNewUser);
    Bind(wxEVT_BUTTON, &NUserEditDialog::OnDelete, this, kDelete);
    Bind(wxEVT_BUTTON, &NUserEditDialog::OnCopy, this, kCopy);
}

void NUserEditDialog::OnNewUser(wxCommandEvent&)
{
    PNewUserDialog dialog(m_prompt, this);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const std::string& name = dialog.GetUserName();
    // An overwritten user starts empty: no panel set, tool or path stores of the old one.
    DeleteUserKey(name);
    // Only a created key appears in the list; AddName leaves out a name already shown.
    if (CreateUserKey(name))
        AddName(name);
}

void NUserEditDialog::OnCopy(wxCommandEvent&)
{
    const int index = m_users->GetSelection();
    if (index == wxNOT_FOUND)
        return;
    // The selected user is offered as the copy's source.
    PCopyUserDialog dialog(m_names[static_cast<std::size_t>(index)], m_prompt, this);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The dialog's source and new name are used; the name is listed only when the copy succeeds.
    if (CopyUserKey(dialog.GetSource(), dialog.GetUserName()))
        AddName(dialog.GetUserName());
}

void NUserEditDialog::OnDelete(wxCommandEvent&)
{
    const int index = m_users->GetSelection();
    if (index == wxNOT_FOUND)
        return;
    // A copy, not a reference, since RemoveName erases this entry from m_names.
    const std::string name = m_names[static_cast<std::size_t>(index)];
    // Another spelling of the logged-on user's name is the same key, and its panel set is saved at log-off.
    if (IsSameUserName(name, m_currentUser)) {
        m_prompt.MessageBox("Cannot delete the current user", kCaption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    // The entry stays when the answer is No or the key cannot be deleted.
    if (ConfirmDelete(name) && DeleteUserKey(name))
        RemoveName(index);
}

bool NUserEditDialog::ConfirmDelete(const std::string& name)
{
    const std::string question =
        "This will delete all settings for " + name + ".\nAre you sure you want to delete " + name + " ?";
    // MB_DEFBUTTON2 makes No the default button.
    return m_prompt.MessageBox(PromptText(question), kCaption,
                               platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) ==
           platform::IDYES;
}

// The entry at the same place is selected next, or the new last one when the removed entry was last.
void NUserEditDialog::RemoveName(int index)
{
    m_names.erase(m_names.begin() + index);
    m_users->Delete(static_cast<unsigned>(index));
    // An empty list has nothing to select, so the entry buttons go off.
    if (m_names.empty()) {
        EnableEntryButtons(false);
        return;
    }
    // Removing index 2 of 3 names leaves 2 and selects min(2, 1) = 1; removing index 0 selects the
    // new 0.
    m_users->SetSelection(std::min(index, static_cast<int>(m_names.size()) - 1));
}

void NUserEditDialog::AddName(const std::string& name)
{
    // Compared with IsSameUserName, so another spelling of a shown name is not added twice.
    if (std::any_of(m_names.begin(), m_names.end(), [&](const std::string& shown) { return IsSameUserName(shown, name); }))
        return;
    m_names.push_back(name);
    // Append returns the new entry's index, which is selected at once, so the entry buttons can be
    // on.
    m_users->SetSelection(m_users->Append(wxString::FromUTF8(name)));
    EnableEntryButtons(true);
}

void NUserEditDialog::EnableEntryButtons(bool enable)
{
    m_delete->Enable(enable);
    m_copy->Enable(enable);
}

}  // namespace ZEL
