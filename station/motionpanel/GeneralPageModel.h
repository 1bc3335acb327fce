#pragma once
// The General page: the workspace's connections (serial and network ones; a subkey of another type is not
// listed) with the default one marked, the selection that OK stores as SelectedConnection at the tree's root,
// and the location of the programmer's reference. Add, Remove and Default act on the store at once.

#include <IPrompt.h>

#include <optional>
#include <string>
#include <vector>

class CConfigRegistry;

namespace motionpanel {

struct ConnectionItem {
    std::string subkey;
    std::string description;
    int image = 0;             // 0 serial, 1 network
    bool isDefault = false;    // shows "*Default*"
};

class GeneralPageModel {
public:
    static constexpr const char* kDefaultMark = "*Default*";

    explicit GeneralPageModel(std::string workspace) : m_workspace(std::move(workspace)) {}

    // First showing: the root's selection (falling back on the root's default connection when it is missing
    // or empty), the reference path and the list.
    void Open();
    // True when the list is empty and the user answers Yes to adding one (the caller then runs Add).
    bool OfferToAdd(platform::IPrompt& prompt) const;

    // Fills the list again from the store and selects `select` (by subkey; none when empty).
    void Fill(const std::string& select);
    const std::vector<ConnectionItem>& Items() const { return m_items; }
    std::optional<std::size_t> Selection() const { return m_selection; }
    void Select(std::optional<std::size_t> index);
    // Default, Remove and Properties... act on a selected item only.
    bool ItemButtonsEnabled() const { return m_selection.has_value(); }

    // After the wizard: the list again with nothing selected; a single connection becomes the default.
    void AfterAdd();
    // After the connection sheet: the list again with nothing selected.
    void AfterProperties() { Fill({}); }
    void RemoveSelected();
    void MakeSelectedDefault();
    // The title of the selected connection's sheet.
    std::string PropertiesCaption() const;

    const std::string& ReferencePath() const { return m_referencePath; }
    void SetReferencePath(const std::string& path);
    bool Modified() const { return m_modified; }
    bool Opened() const { return m_opened; }

    // OK: the reference path when changed (into the workspace).
    void Write(CConfigRegistry& workspace) const;
    // OK: the selected connection as SelectedConnection at the root.
    void WriteSelection() const;

private:
    std::string m_workspace;
    std::vector<ConnectionItem> m_items;
    std::optional<std::size_t> m_selection;
    std::string m_referencePath;
    bool m_modified = false;
    bool m_opened = false;
};

}  // namespace motionpanel
