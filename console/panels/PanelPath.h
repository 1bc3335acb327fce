#pragma once
// A picture path from a panel file as a path on this system. The stored text is Windows-1252 and may name a drive
// ("C:\Panels\lamp.bmp"): it is turned into UTF-8 and then into a local path as every Windows-form path is
// (platform::WindowsPath). The stored text itself never changes.

#include <optional>
#include <string>
#include <string_view>

namespace platform {
class DriveMap;
}

namespace ZEL {

class PanelPath {
public:
    // The local path; nothing when the path names a drive that the map does not hold (the picture is then
    // not found and shows its placeholder). An empty text stays empty.
    static std::optional<std::string> ToLocal(std::string_view stored, const platform::DriveMap& drives);
    // With the user's drive map.
    static std::optional<std::string> ToLocal(std::string_view stored);
};

}  // namespace ZEL
