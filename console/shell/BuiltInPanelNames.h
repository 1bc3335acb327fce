#pragma once
// The panel names every user's path stores hold: the dialog panels a controller can ask for by code, and the
// job-mode panels. Each is added as "<Not Assigned>" at log-on when the user's store lacks it.

#include <array>
#include <string>
#include <vector>

namespace ZEL {

struct DialogPanelName {
    int code;  // the controller's dialog command code
    const char* name;
};

constexpr std::array<DialogPanelName, 3> kDialogPanelNames = {{
    {2, "Tool Change Dialog"},
    {3, "Set Surface Dialog"},
    {4, "Error Message Dialog"},
}};

constexpr const char* kPreloadedJobPanel = "Preloaded Job";
constexpr const char* kViewedJobPanel = "Viewed Job";

// The dialog panel's name of the code; null for a code that names none.
const char* DialogPanelNameOf(int code);

// Adds the missing built-in names to the user's "Dialog Paths" and "Panel Paths" as "<Not Assigned>" (both
// stores are rewritten). The messages of the stores whose stored count was damaged (and is mended now).
std::vector<std::string> AddBuiltInPanelNames(const std::string& user);

}  // namespace ZEL
