#pragma once
// A user's panel set in the profile: the panels open at log-off with their placements, the lock tool and the
// user's "Directory", under "Panel Manager\<user>" ("Panel Count", "Toolbar", "Directory", and "Panel 1" ..
// "Panel n" each with the placement and, for a saved panel, "File"). Saving also names the user in "Profile"
// of "Panel Manager", the user to log on at the next start.

#include <cstddef>
#include <string>

namespace ZEL {

class IPanelSetHost;

class PUserPanelSet {
public:
    struct Loaded {
        bool lockTool = false;
        std::string directory;
        int openedPanels = 0;
        // The user's message when the stored panel count was damaged; the panels it could read are opened.
        std::string damage;
    };

    // More panels than a console shows at once: a larger stored count is damage.
    static constexpr std::size_t kMaxPanels = 256;

    // Replaces the stored set by the open panels; the number of panels written (none for a refused name).
    static int Save(const std::string& user, const IPanelSetHost& panels, bool lockTool, const std::string& directory);
    // Opens the stored panels that have a file, in order, with their placements.
    static Loaded Load(const std::string& user, IPanelSetHost& panels);

    static std::string PanelKeyName(long number);
};

}  // namespace ZEL
