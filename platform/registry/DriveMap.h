#pragma once
// The drive map: which folder a Windows drive letter stands for in paths that files from Windows hold
// ("C:\Panels\lamp.bmp"). A user edits it in the registry stand-in (with the `reg` command), under
//     HKEY_CURRENT_USER\Software\CncSuite\Drives   value "C" = "/home/me/windows-c" (REG_SZ), ...
// A letter without a value (or with an empty one) stands for no folder: such paths are not found.

#include "Registry.h"

#include <optional>
#include <string>

namespace platform {

class DriveMap {
public:
    static constexpr const char* kKeyPath = "Software\\CncSuite\\Drives";

    // The map in HKEY_CURRENT_USER\Software\CncSuite\Drives; another key for tests or other tools.
    DriveMap();
    DriveMap(HKEY root, std::string keyPath);

    // The folder of a drive letter (either case); nothing for an unmapped letter or a character that is none.
    std::optional<std::string> Folder(char letter) const;
    // Maps the letter to a folder; an empty folder removes the mapping.
    bool SetFolder(char letter, const std::string& folder);

private:
    HKEY m_root;
    std::string m_keyPath;
};

}  // namespace platform
