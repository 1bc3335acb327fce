#pragma once
// Recognises the database files of Microsoft Access (Jet and ACE), which the suite does not read: their header
// names the engine at byte 4 ("Standard Jet DB", "Standard ACE DB").

#include <string>

namespace platform {

// True when the file at `path` starts with an Access database header. False for any other file, and for a
// file that cannot be read (opening it then reports the real cause).
bool IsAccessDatabaseFile(const std::string& path);

}  // namespace platform
