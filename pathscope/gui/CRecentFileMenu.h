#pragma once
// The recent jobs in the File menu, above Exit, as "&1 path" to "&9 path": taken from the profile at start,
// brought to the top by every open, and stored at once so another instance and the next start see them. An
// entry that no longer opens is taken out.

#include "CRecentFileList.h"

#include <functional>
#include <string>
#include <vector>

class wxEvtHandler;
class wxMenu;
class wxMenuItem;

class CRecentFileMenu {
public:
    using OpenFile = std::function<bool(const std::string& path)>;

    // Binds the entries' commands where the menu's commands arrive and shows the stored list.
    CRecentFileMenu(CAppProfile& profile, wxEvtHandler& commands, wxMenu& fileMenu, OpenFile openFile);

    void Add(const std::string& path);
    // The entry's command: opens it; a file that does not open leaves the list.
    void OpenEntry(std::size_t index);

    const std::vector<std::string>& Entries() const { return m_list.Entries(); }
    // The texts of the menu's entries, in their order.
    std::vector<std::string> MenuTexts() const;

private:
    void Changed();
    void Rebuild();

    CAppProfile& m_profile;
    wxMenu& m_menu;
    OpenFile m_openFile;
    CRecentFileList m_list;
    std::vector<wxMenuItem*> m_items;  // owned by the menu
};
