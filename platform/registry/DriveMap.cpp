/*
 * Keeps drive-letter mappings as string values named by the upper-case letter under one key.
 * Folder and SetFolder both normalize the letter first, and an empty folder means no mapping, so
 * setting one deletes the value.
 */
#include "DriveMap.h"

namespace platform {

namespace {

// Folds 'c' to 'C', so both cases share one value; anything outside A to Z, such as '1' or ':',
// gives nothing.
std::optional<std::string> ValueName(char letter)
{
    if (letter >= 'a' && letter <= 'z')
        letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z')
        return std::nullopt;
    return std::string(1, letter);
}

}  // namespace

DriveMap::DriveMap() : DriveMap(HKEY_CURRENT_USER, kKeyPath) {}

DriveMap::DriveMap(HKEY root, std::string keyPath) : m_root(root), m_keyPath(std::move(keyPath)) {}

std::optional<std::string> DriveMap::Folder(char letter) const
{
    const auto name = ValueName(letter);
    if (!name)
        return std::nullopt;
    auto folder = RegGetString(m_root, m_keyPath, *name);
    if (!folder || folder->empty())
        return std::nullopt;
    return folder;
}

bool DriveMap::SetFolder(char letter, const std::string& folder)
{
    const auto name = ValueName(letter);
    if (!name)
        return false;
    if (!folder.empty())
        return RegSetString(m_root, m_keyPath, *name, folder) == ERROR_SUCCESS;
    HKEY key = nullptr;
    LONG result = RegOpenKeyEx(m_root, m_keyPath, &key);
    // A missing key means nothing was mapped, so removal succeeds; an already missing value also
    // counts as success.
    if (result == ERROR_FILE_NOT_FOUND)
        return true;
    if (result != ERROR_SUCCESS)
        return false;
    result = RegDeleteValue(key, *name);
    RegCloseKey(key);
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

}  // namespace platform
