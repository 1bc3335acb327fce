#pragma once
// The nine most recently opened jobs, newest first, kept in the profile's subkey "Recent File List" as File1 to
// File9 (the form the framework's list has always used, so stored lists carry over).

#include "CAppProfile.h"

#include <string>
#include <vector>

class CRecentFileList {
public:
    static constexpr int kSize = 9;
    static constexpr const char* kSection = "Recent File List";

    void Load(const CAppProfile& profile);
    // Writes the entries and removes the values of the slots left empty.
    void Save(CAppProfile& profile) const;

    // Puts the path first; an entry of the same path moves up instead of appearing twice.
    void Add(const std::string& path);
    void Remove(std::size_t index);

    const std::vector<std::string>& Entries() const { return m_entries; }

private:
    std::vector<std::string> m_entries;
};
