#pragma once
// The one place where a path stored in Windows form ("C:\Jobs\part.trj", in UTF-8) becomes a path on this
// system: backslashes become '/', and a drive letter the folder the drive map gives it. A path without a drive
// keeps its place (a relative one stays relative). The stored text itself never changes.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class DriveMap;

class WindowsPath {
public:
    // The local path; nothing when the path names a drive that the map does not hold. An empty text stays empty.
    static std::optional<std::string> ToLocal(std::string_view utf8Path, const DriveMap& drives);
    // With the user's drive map.
    static std::optional<std::string> ToLocal(std::string_view utf8Path);
};

}  // namespace platform
