/*
 * Loads a folder list from the given registry key and lists the matching files of every folder in
 * a sorted, single-choice list. On OK, FindFile turns the chosen name back into a full path in the
 * first folder that holds it.
 */
#include "NFileListDialog.h"

#include "NRegistryKey.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace ZEL {

NFileListDialog::NFileListDialog(const std::string& keyPath, const std::string& pattern, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Select")
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Select a file"), 0, wxLEFT | wxTOP | wxRIGHT, 8);
    m_files = new wxListBox(this, kFiles, wxDefaultPosition, wxSize(320, 220), 0, nullptr,
                            wxLB_SINGLE | wxLB_SORT | wxLB_HSCROLL);
    top->Add(m_files, 1, wxEXPAND | wxALL, 8);

    NRegistryKey key(keyPath);
    m_folders.Load(key);
    // A folder not mounted yet lists nothing: the list says why it lacks that folder's files.
    const std::vector<std::string> unreadable = m_folders.UnreadableFolders();
    if (!unreadable.empty()) {
        // One folder gets the singular heading and two or more the plural, with each folder on its
        // own line.
        std::string text = unreadable.size() == 1 ? "This folder cannot be read:" : "These folders cannot be read:";
        for (const std::string& folder : unreadable)
            text += "\n" + folder;
        m_unreadable = new wxStaticText(this, kUnreadableFolders, wxString::FromUTF8(text));
        top->Add(m_unreadable, 0, wxLEFT | wxRIGHT, 8);
    }
    top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);

    std::vector<std::string> names;
    m_folders.ListFiles(names, pattern);
    for (const std::string& name : names)
        m_files->Append(wxString::FromUTF8(name));
    // OK starts disabled and the first selection enables it; nothing disables it again.
    FindWindow(wxID_OK)->Disable();
    m_files->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { FindWindow(wxID_OK)->Enable(); });
    Bind(wxEVT_BUTTON, &NFileListDialog::OnOk, this, wxID_OK);
}

void NFileListDialog::OnOk(wxCommandEvent&)
{
    m_path.clear();
    if (m_files->GetSelection() != wxNOT_FOUND)
        m_folders.FindFile(m_files->GetStringSelection().utf8_string(), m_path);
    EndModal(wxID_OK);
}

}  // namespace ZEL
