/*
 * Lists the connections stored under the current user's connections key and lets the user pick one
 * in a wx choice dialog.
 */
#include "ConnectionChooser.h"

#include <MotionpanelConnections.h>
#include <Registry.h>

#include <Cp1252Text.h>
#include <WxScreenText.h>

#include <wx/arrstr.h>
#include <wx/choicdlg.h>

std::vector<std::string> ConnectionChooser::StoredNames() {
    using namespace platform;
    std::vector<std::string> names;
    HKEY key = nullptr;
    // A key that cannot be opened gives an empty list, and Choose then shows no dialog.
    if (RegOpenKeyEx(HKEY_CURRENT_USER, MotionpanelConnections::kConnectionsKey, &key) != ERROR_SUCCESS) return names;
    std::string subkey;
    // Enumeration stops at the first index that fails; a subkey that Read cannot read is skipped.
    for (DWORD index = 0; RegEnumKeyEx(key, index, &subkey) == ERROR_SUCCESS; ++index)
        if (auto connection = MotionpanelConnections::Read(subkey)) names.push_back(connection->Name());
    RegCloseKey(key);
    return names;
}

std::string ConnectionChooser::Choose(const std::string& defaultName) const {
    std::vector<std::string> names = StoredNames();
    if (names.empty()) return {};
    wxArrayString choices;
    int selected = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        choices.Add(platform::ScreenText(names[i]));
        // The last name equal to the default, ignoring case, is preselected; with no match the
        // first one is.
        if (EqualsNoCase1252(names[i], defaultName)) selected = static_cast<int>(i);
    }
    wxSingleChoiceDialog dialog(m_parent, "Choose the connection to your Machine Tool:", "Select Connection", choices);
    dialog.SetSelection(selected);
    if (dialog.ShowModal() != wxID_OK) return {};
    // The dialog shows screen text, but the stored name at the same index is returned.
    return names[static_cast<std::size_t>(dialog.GetSelection())];
}
