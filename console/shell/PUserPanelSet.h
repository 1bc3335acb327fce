#pragma once
// A user's panel set in the profile: the panels open at log-off with their placements, the lock tool and the
// user's "Directory", under "Panel Manager\<user>" ("Panel Count", "Toolbar", "Directory", and "Panel 1" ..
// "Panel n" each with the placement and, for a saved panel, "File"). Saving also names the user in "Profile"
// of "Panel Manager", the user to log on at the next start.
//
// A stored panel that could not be opened at log-on (its folder not mounted yet, a set copied from another
// computer) stays in the set: as long as the user opens and closes no panel, saving keeps the stored set and
// writes only the placements of the panels that are open. Once the user changes which panels are open, the set
// is what is open.

#include <cstddef>
#include <string>
#include <vector>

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
        // The files of stored panels that do not exist, in the set's order.
        std::vector<std::string> notFound;
        // What saving needs to keep the stored set (Save).
        struct Stored {
            std::vector<long> openedNumbers;       // the "Panel n" of each opened panel, in opening order
            std::vector<std::string> openedFiles;  // and its file
            bool leftUnopened = false;             // a stored panel with a file was not opened
        } stored;
    };

    // More panels than a console shows at once: a larger stored count is damage.
    static constexpr std::size_t kMaxPanels = 256;

    // Replaces the stored set by the open panels; the number of panels written (none for a refused name). With
    // what the log-on found (`stored`), a set that left panels unopened and whose open panels are still those it
    // opened is kept: only their placements are written, into their own keys.
    static int Save(const std::string& user, const IPanelSetHost& panels, bool lockTool, const std::string& directory,
                    const Loaded::Stored* stored = nullptr);
    // Opens the stored panels that have a file, in order, with their placements.
    static Loaded Load(const std::string& user, IPanelSetHost& panels);

    static std::string PanelKeyName(long number);
    // The user's message that names the stored panels not found.
    static std::string NotFoundText(const std::string& user, const std::vector<std::string>& files);
};

}  // namespace ZEL
