/*
 * Shows a PDirectoryCategories model as a category choice, a folder list and Add and Remove
 * buttons. SetUserName replaces the model, Initialise loads it and fills the choice, and Apply
 * saves it. Each change goes to the model first. ShowFolders then rebuilds the list box from the
 * model's folders and selection and resets whether Remove is enabled.
 */
#include "NDirectoriesPage.h"

#include "IPrompt.h"
#include "NSizedComboBox.h"
#include "PromptText.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

namespace ZEL {

NDirectoriesPage::NDirectoriesPage(wxWindow* parent, platform::IPrompt& prompt, FolderChooser chooseFolder)
    : wxPanel(parent, wxID_ANY), m_prompt(prompt), m_chooseFolder(std::move(chooseFolder))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_categories = new NSizedComboBox(this, kCategories);
    top->Add(m_categories, 0, wxEXPAND | wxALL, 8);
    m_folders = new wxListBox(this, kFolders, wxDefaultPosition, wxSize(380, 160), 0, nullptr, wxLB_SINGLE | wxLB_HSCROLL);
    top->Add(m_folders, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_add = new wxButton(this, kAdd, "Add...");
    m_remove = new wxButton(this, kRemove, "Remove");
    buttons->Add(m_add, 0, wxRIGHT, 8);
    buttons->Add(m_remove);
    top->Add(buttons, 0, wxALL, 8);
    SetSizerAndFit(top);

    m_categories->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        // The choice's index is used as the index into Categories(), because Initialise appends
        // them in that order.
        m_model.SelectCategory(static_cast<std::size_t>(event.GetSelection()));
        ShowFolders();
    });
    m_folders->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) {
        m_model.SelectFolder(event.GetString().utf8_string());
        m_remove->Enable(m_model.IsRemoveEnabled());
    });
    m_add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Add(); });
    m_remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Remove(); });
}

void NDirectoriesPage::SetUserName(const std::string& user)
{
    // A fresh model replaces the old one, dropping any unsaved edits; Initialise then loads it.
    m_model = PDirectoryCategories(user);
}

void NDirectoriesPage::Initialise()
{
    m_model.Load();
    m_categories->Clear();
    for (const PDirectoryCategories::Category& category : PDirectoryCategories::Categories())
        m_categories->Append(category.word);
    // The first category is shown each time the page is initialised.
    m_categories->SetSelection(0);
    ShowFolders();
    Enable(m_model.HasUser());
}

void NDirectoriesPage::Apply()
{
    m_model.Save();
}

void NDirectoriesPage::Add()
{
    // A missing chooser counts as Cancel.
    const std::optional<std::string> folder = m_chooseFolder ? m_chooseFolder(this) : std::nullopt;
    // When the model's Add refuses the folder, the list is not redrawn.
    if (!folder || !m_model.Add(*folder))
        return;
    ShowFolders();
}

void NDirectoriesPage::Remove()
{
    const std::optional<std::string> folder = m_model.GetSelectedFolder();
    if (!folder)
        return;
    // Without a wxApp, the question gets an empty caption.
    const std::string caption = wxTheApp ? wxTheApp->GetAppDisplayName().utf8_string() : std::string();
    // No is the default button, so only an explicit Yes removes the folder.
    if (m_prompt.MessageBox(PromptText(PDirectoryCategories::RemoveQuestion(*folder)), caption,
                            platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) != platform::IDYES)
        return;
    m_model.RemoveSelected();
    ShowFolders();
}

void NDirectoriesPage::ShowFolders()
{
    m_folders->Clear();
    for (const std::string& folder : m_model.GetFolders())
        m_folders->Append(wxString::FromUTF8(folder));
    if (const auto selected = m_model.GetSelectedFolder())
        m_folders->SetStringSelection(wxString::FromUTF8(*selected));
    m_remove->Enable(m_model.IsRemoveEnabled());
}

}  // namespace ZEL
