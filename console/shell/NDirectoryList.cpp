/*
 * Keeps the folder list in memory between Load and Save, which use numbered registry subkeys. The
 * folders are searched on disk through std::filesystem with error codes, so a folder that is
 * missing or cannot be read is skipped or reported rather than throwing. Matches is the wildcard
 * test that ListFiles applies to each file name.
 */
#include "NDirectoryList.h"

#include "Cp1252Text.h"
#include "NRegistryKey.h"
#include "PathEntryName.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

namespace ZEL {

namespace {

// Why the folder's files cannot be listed; no error when they can.
std::error_code ListingError(const std::string& folder)
{
    std::error_code error;
    // Only opening the listing is tried; its error is the reason returned.
    std::filesystem::directory_iterator listing(folder, error);
    return error;
}

bool SameLetter(char a, char b)
{
    return ToLower1252(a) == ToLower1252(b);
}

// '*' any run, '?' any one character; letters compare without regard to case, as Windows' file search did.
bool Matches(std::string_view name, std::string_view pattern)
{
    // Matches greedily with one backtrack point: on a mismatch after a '*', the star takes one
    // more name character and matching resumes after it. Example: name "ab.txt" with pattern
    // "*.txt". The star first takes nothing and '.' fails on 'a'. The resume point moves to 1,
    // then 2, where ".txt" matches to the end.
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starAt = std::string_view::npos;
    std::size_t resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || SameLetter(pattern[p], name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "abc" matches "abc*".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

}  // namespace

void NDirectoryList::Load(const NRegistryKey& key)
{
    m_folders.clear();
    // Numbering stops at the first gap, so entries after a missing "Path N" are never read.
    for (std::size_t number = 1;; ++number) {
        NRegistryKey entry;
        if (!key.IsOpen() || !key.OpenSubKey(PathEntryName(number), entry))
            return;
        std::string folder = entry.GetString("Name", "");
        if (folder.empty())
            return;
        m_folders.push_back(std::move(folder));
    }
}

void NDirectoryList::Save(NRegistryKey& key) const
{
    if (!key.IsOpen())
        return;
    // Old subkeys go first, so a list that shrank leaves no stale "Path N" for Load to read.
    key.DeleteAllSubKeys();
    for (std::size_t i = 0; i < m_folders.size(); ++i) {
        NRegistryKey entry(key, PathEntryName(i + 1));
        entry.SetString("Name", m_folders[i]);
    }
}

bool NDirectoryList::Add(const std::string& folder)
{
    if (Contains(folder))
        return false;
    m_folders.push_back(folder);
    return true;
}

bool NDirectoryList::Contains(const std::string& folder) const
{
    return std::find(m_folders.begin(), m_folders.end(), folder) != m_folders.end();
}

bool NDirectoryList::Remove(const std::string& folder)
{
    const auto found = std::find(m_folders.begin(), m_folders.end(), folder);
    if (found == m_folders.end())
        return false;
    m_folders.erase(found);
    return true;
}

bool NDirectoryList::CopyTo(std::vector<std::string>& folders) const
{
    folders = m_folders;
    return !folders.empty();
}

bool NDirectoryList::FindFile(const std::string& fileName, std::string& path) const
{
    for (const std::string& folder : m_folders) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / fileName;
        std::error_code error;
        // An error counts as not found, and the search moves to the next folder.
        if (std::filesystem::is_regular_file(candidate, error)) {
            path = candidate.string();
            return true;
        }
    }
    return false;
}

bool NDirectoryList::ListFiles(std::vector<std::string>& names, const std::string& pattern) const
{
    names.clear();
    for (const std::string& folder : m_folders) {
        std::error_code error;
        std::vector<std::string> found;
        // An error at opening or while stepping ends this folder's listing and keeps the names
        // already found.
        for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
             entry.increment(error)) {
            std::error_code typeError;
            const std::string name = entry->path().filename().string();
            // A type error makes is_regular_file false, so that entry is skipped.
            if (entry->is_regular_file(typeError) && Matches(name, pattern))
                found.push_back(name);
        }
        // Names are sorted within each folder, not across folders: folder one's sorted files come
        // first, then folder two's.
        std::sort(found.begin(), found.end());
        names.insert(names.end(), found.begin(), found.end());
    }
    return !names.empty();
}

std::vector<std::string> NDirectoryList::UnreadableFolders() const
{
    std::vector<std::string> unreadable;
    for (const std::string& folder : m_folders) {
        if (const std::error_code error = ListingError(folder))
            unreadable.push_back(folder + ": " + error.message());
    }
    return unreadable;
}

std::string NDirectoryList::FirstReadableFolder() const
{
    for (const std::string& folder : m_folders) {
        if (!ListingError(folder))
            return folder;
    }
    return {};
}

}  // namespace ZEL
