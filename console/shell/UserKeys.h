#pragma once
// The console's users: the subkeys of "Panel Manager" in the profile, one per user, each holding that user's
// panel set, lock tool, path stores and folder lists. There are no passwords: a user is a profile, not a right.
//
// A user name becomes a key name, so it must be one key name: names that are empty, blank or hold a '\' are
// refused everywhere here (a name like "Default User\Dialog Paths" would otherwise reach into another user's
// key). Names are compared as the profile compares key names, without regard to ASCII letter case, so "bob"
// and "Bob" are the same user.

#include <string>
#include <vector>

namespace ZEL {

constexpr const char* kPanelManagerSection = "Panel Manager";
constexpr const char* kDefaultUserName = "Default User";
constexpr const char* kBadUserNameMessage = "A user name cannot be empty or contain \\.";

// Not empty, not only blanks, and no '\'.
bool IsValidUserName(const std::string& name);
// The same key name to the profile: equal but for ASCII letter case.
bool IsSameUserName(const std::string& a, const std::string& b);
// The profile section of the user's key: "Panel Manager\<name>".
std::string UserSection(const std::string& name);

// The users in the profile's order; with none at all, "Default User" is created first and is the list.
std::vector<std::string> ListUsers();
// Creates the user's key (kept when it exists); false for a refused name.
bool CreateUserKey(const std::string& name);
// Deletes the user's key with everything below it; false for a refused name.
bool DeleteUserKey(const std::string& name);
// A listed user of that name (letter case aside); never for a refused name.
bool UserExists(const std::string& name);
// Every value and subkey of the source user's key into the target's (created when missing): values of the
// same name are replaced, the target's others stay. False for a refused name or a source that does not exist.
bool CopyUserKey(const std::string& source, const std::string& target);

}  // namespace ZEL
