#pragma once
// Open Panel from a panel control: the panel file a panel button's press asks the panel manager to open,
// made a local path (the stored text may be Windows-1252 with a drive and backslashes).

#include <optional>
#include <string>

namespace platform {
class DriveMap;
}

namespace ZEL {

struct NControlNotify;

// None when the notification comes from no panel button, when the button holds no path, or when the path
// names a drive the map does not hold.
std::optional<std::string> PanelOfPanelButton(const NControlNotify& notify, const platform::DriveMap& drives);
// With the user's drive map.
std::optional<std::string> PanelOfPanelButton(const NControlNotify& notify);

}  // namespace ZEL
