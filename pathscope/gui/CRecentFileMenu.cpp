/*
 * Keeps the File menu's numbered recent-file items in step with a CRecentFileList stored in the
 * profile. Every change saves the list and rebuilds the items just above Exit. Choosing an item
 * calls the open callback, and a path whose open fails is dropped from the list.
 */
#include "CRecentFileMenu.h"

#include <wx/event.h>
#include <wx/menu.h>

#include <algorithm>

namespace {

wxString EntryText(std::size_t index, const std::string& path)
{
    wxString shown = wxString::FromUTF8(path);
    // Ampersands are doubled so a path cannot create a mnemonic, and the 1-based number becomes
    // the mnemonic: entry 0 with "a&b" shows as "&1 a&&b".
    shown.Replace("&", "&&");
    return wxString::Format("&%zu ", index + 1) + shown;
}

}  // namespace

CRecentFileMenu::CRecentFileMenu(CAppProfile& profile, wxEvtHandler& commands, wxMenu& fileMenu, OpenFile openFile)
    : m_profile(profile), m_menu(fileMenu), m_openFile(std::move(openFile))
{
    m_list.Load(m_profile);
    // Command ids run from wxID_FILE1 up to kSize−1 above it, and subtracting wxID_FILE1 gives the
    // list index.
    commands.Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OpenEntry(event.GetId() - wxID_FILE1); }, wxID_FILE1,
               wxID_FILE1 + CRecentFileList::kSize - 1);
    commands.Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, wxID_FILE1,
               wxID_FILE1 + CRecentFileList::kSize - 1);
    Rebuild();
}

void CRecentFileMenu::Add(const std::string& path)
{
    m_list.Add(path);
    Changed();
}

void CRecentFileMenu::OpenEntry(std::size_t index)
{
    if (index >= m_list.Entries().size())
        return;
    // The path is copied because the open callback may change the list, which would invalidate a
    // reference into it.
    const std::string path = m_list.Entries()[index];
    if (m_openFile(path))
        return;
    // The list may have changed during the open (a successful part of it adds the path again).
    const auto& entries = m_list.Entries();
    // The path is searched for again rather than removed at the original index, since the open may
    // have moved it.
    const auto it = std::find(entries.begin(), entries.end(), path);
    if (it != entries.end()) {
        m_list.Remove(static_cast<std::size_t>(it - entries.begin()));
        Changed();
    }
}

std::vector<std::string> CRecentFileMenu::MenuTexts() const
{
    std::vector<std::string> texts;
    for (const wxMenuItem* item : m_items)
        if (!item->IsSeparator())
            texts.push_back(item->GetItemLabel().utf8_string());
    return texts;
}

void CRecentFileMenu::Changed()
{
    m_list.Save(m_profile);
    Rebuild();
}

void CRecentFileMenu::Rebuild()
{
    // The old items are destroyed first so that no entry or separator is left twice.
    for (wxMenuItem* item : m_items)
        m_menu.Destroy(item);
    m_items.clear();
    const auto& entries = m_list.Entries();
    if (entries.empty())
        return;
    // Just above Exit, with a separator between them.
    std::size_t position = m_menu.GetMenuItemCount();
    // The entries are inserted at Exit's position, which pushes Exit below them and the separator
    // that follows.
    m_menu.FindChildItem(wxID_EXIT, &position);
    for (std::size_t i = 0; i < entries.size(); ++i)
        m_items.push_back(m_menu.Insert(position + i, wxID_FILE1 + static_cast<int>(i), EntryText(i, entries[i])));
    m_items.push_back(m_menu.InsertSeparator(position + entries.size()));
}
