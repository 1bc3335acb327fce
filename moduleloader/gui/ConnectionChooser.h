#pragma once
// The connection chooser that Comtrell shows for Select Connection: the store's connections by description,
// the default one selected. Cancel chooses none.

#include <string>
#include <vector>

class wxWindow;

class ConnectionChooser {
public:
    // The names of the stored connections (description, else subkey name), in the store's order.
    static std::vector<std::string> StoredNames();

    explicit ConnectionChooser(wxWindow* parent) : m_parent(parent) {}
    // The chosen name, or "" when the user cancels or there is none to choose.
    std::string Choose(const std::string& defaultName) const;

private:
    wxWindow* m_parent;
};
