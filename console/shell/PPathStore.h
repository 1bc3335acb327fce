#pragma once
// One of a user's two named path lists in the profile ("Dialog Paths": the panels a controller's dialog
// commands open; "Panel Paths": the job-mode panels). A name maps to a panel file path; "<Not Assigned>" means
// no panel. The store is open only for one operation: Open or Reload loads it, Close saves and empties it.
//
// Profile layout, under "Panel Manager\<user>\<store name>": "Count" and the subkeys "Path 0" .. "Path n-1",
// each with "Name" and "Path". Names and paths are read in pairs: an entry without a name is dropped whole
// (so that later names keep their own paths), an entry without a path reads as "<Not Assigned>". Saving
// replaces every subkey of the store's key.

#include <string>
#include <vector>

namespace ZEL {

class PPathStore {
public:
    static constexpr const char* kNotAssigned = "<Not Assigned>";
    static constexpr const char* kDialogPaths = "Dialog Paths";
    static constexpr const char* kPanelPaths = "Panel Paths";
    // More named panels than a user can ever assign: a larger stored count is damage.
    static constexpr std::size_t kMaxEntries = 1024;

    PPathStore() = default;
    ~PPathStore();
    PPathStore(const PPathStore&) = delete;
    PPathStore& operator=(const PPathStore&) = delete;

    // Closes first when open, then loads. Without a user nothing is loaded and nothing will be saved: an
    // empty user name would put the store beside the users' keys.
    void Open(const std::string& user, const std::string& storeName);
    void Reload();
    // Saves (when open), empties, and is no longer open.
    void Close();
    bool IsOpen() const { return m_open; }
    // After a load whose stored count was damaged: the user's message (the readable entries are used);
    // empty otherwise.
    const std::string& GetDamage() const { return m_damage; }

    // Appends the pair when no entry has exactly this name.
    bool AddIfMissing(const std::string& name, const std::string& path);
    // The first entry of that name: true with its path; false for no entry (path unchanged) or for
    // "<Not Assigned>" (path emptied).
    bool GetPath(const std::string& name, std::string& path) const;
    void CopyOut(std::vector<std::string>& names, std::vector<std::string>& paths) const;
    // Both lists as given; they are kept in pairs, so a longer list loses its surplus.
    void CopyIn(const std::vector<std::string>& names, const std::vector<std::string>& paths);

    // The Options sheet's use of a user's store: both lists read out (reload, copy, close), and both lists
    // put back (reload, replace, close: the profile is rewritten).
    static void CopyListsOut(const std::string& user, const std::string& storeName, std::vector<std::string>& names,
                             std::vector<std::string>& paths);
    static void ReplaceLists(const std::string& user, const std::string& storeName,
                             const std::vector<std::string>& names, const std::vector<std::string>& paths);

private:
    std::string KeyPath() const;
    void Load();
    void Save() const;

    std::string m_user;
    std::string m_storeName;
    std::vector<std::string> m_names;
    std::vector<std::string> m_paths;
    bool m_open = false;
    std::string m_damage;
};

}  // namespace ZEL
