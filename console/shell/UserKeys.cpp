/*
 * Reads and changes the per-user keys under the panel manager section through NRegistryKey,
 * checking each name with IsValidUserName before any key is touched. Listing is the one call that
 * writes on its own: with no subkeys it creates the default user. UserExists and CopyUserKey list
 * first, so they can create it too.
 */
#include "UserKeys.h"

#include "NRegistryKey.h"

#include <algorithm>

namespace ZEL {

namespace {

// Only 'a' to 'z' are raised, so other bytes, including Windows-1252 letters above 127, are
// compared as they are.
char FoldAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The section's subkeys in the profile's order, gathered into an empty vector.
std::vector<std::string> SubKeysOfPanelManager()
{
    std::vector<std::string> names;
    NRegistryKey(kPanelManagerSection).EnumSubKeys(names);
    return names;
}

}  // namespace

bool IsValidUserName(const std::string& name)
{
    // An empty name is refused as well, since all_of over no characters is true.
    return !std::all_of(name.begin(), name.end(), IsBlank) && name.find('\\') == std::string::npos;
}

bool IsSameUserName(const std::string& a, const std::string& b)
{
    // The four-iterator equal also compares lengths, so "Bob" and "Bobby" differ.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

std::string UserSection(const std::string& name)
{
    return std::string(kPanelManagerSection) + "\\" + name;
}

std::vector<std::string> ListUsers()
{
    std::vector<std::string> names = SubKeysOfPanelManager();
    // The default user is listed only when its key could be created, so a profile that cannot be
    // written gives an empty list.
    if (names.empty() && CreateUserKey(kDefaultUserName))
        names.emplace_back(kDefaultUserName);
    return names;
}

bool CreateUserKey(const std::string& name)
{
    if (!IsValidUserName(name))
        return false;
    NRegistryKey panelManager(kPanelManagerSection);
    NRegistryKey user(panelManager, name);
    return user.IsOpen();
}

bool DeleteUserKey(const std::string& name)
{
    if (!IsValidUserName(name))
        return false;
    NRegistryKey panelManager(kPanelManagerSection);
    return panelManager.IsOpen() && panelManager.DeleteTree(name);
}

bool UserExists(const std::string& name)
{
    if (!IsValidUserName(name))
        return false;
    const std::vector<std::string> users = ListUsers();
    return std::any_of(users.begin(), users.end(), [&](const std::string& user) { return IsSameUserName(user, name); });
}

bool CopyUserKey(const std::string& source, const std::string& target)
{
    if (!UserExists(source) || !IsValidUserName(target))
        return false;
    NRegistryKey panelManager(kPanelManagerSection);
    NRegistryKey from;
    if (!panelManager.OpenSubKey(source, from))
        return false;
    // The target key comes from the parent-and-name constructor, as in CreateUserKey, and values
    // are copied only once it is open.
    NRegistryKey to(panelManager, target);
    if (!to.IsOpen())
        return false;
    to.CopyFrom(from);
    return true;
}

}  // namespace ZEL
