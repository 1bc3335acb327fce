#pragma once
// An ordered list of folders that a user keeps in the profile (the folders of jobs, panels and pictures), and
// the files found in them. Under the key it is given: the subkeys "Path 1", "Path 2", ... without gaps, each
// with "Name" holding one folder. Folders compare exactly, letter case included.

#include <string>
#include <vector>

namespace ZEL {

class NRegistryKey;

class NDirectoryList {
public:
    NDirectoryList() = default;
    virtual ~NDirectoryList() = default;

    // Empties the list, then reads "Path 1", "Path 2", ... up to the first missing subkey or empty "Name".
    void Load(const NRegistryKey& key);
    // Deletes every subkey of the key, then writes the folders from "Path 1". A key not open writes nothing.
    void Save(NRegistryKey& key) const;

    bool Add(const std::string& folder);
    bool Contains(const std::string& folder) const;
    bool Remove(const std::string& folder);
    // The folders into the list; true when there is at least one.
    bool CopyTo(std::vector<std::string>& folders) const;
    const std::vector<std::string>& GetFolders() const { return m_folders; }

    // The first folder, in order, that holds a regular file of this name: its full path.
    bool FindFile(const std::string& fileName, std::string& path) const;
    // The names of the regular files matching the pattern ('*' and '?', letter case ignored) in every folder,
    // in folder order; a name found in several folders is listed once per folder. True when any was found.
    bool ListFiles(std::vector<std::string>& names, const std::string& pattern) const;
    // The folders whose files cannot be listed (not there, not mounted yet, not a folder, no permission), each
    // as "folder: reason", in order.
    std::vector<std::string> UnreadableFolders() const;
    // The first folder, in order, whose files can be listed; empty when there is none.
    std::string FirstReadableFolder() const;

private:
    std::vector<std::string> m_folders;
};

}  // namespace ZEL
