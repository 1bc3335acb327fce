#pragma once
// The panel file dialog's filter, made from the filter text as panel code writes it
// ("Control Panels (*.pdk)|*.pdk||"): the trailing bars that end the list go, and each pattern matches its
// extension in any letter case, as file names on Windows do.

#include <string>

namespace ZEL {

class PanelFileFilter {
public:
    // The filter for the open dialog: labels as written, patterns matching any letter case.
    static std::string ForDialog(const std::string& filter);
    // The filter for the save dialog, as written: the dialog adds its pattern's extension to a name typed
    // without one, which must be the extension itself, not a pattern for its letter cases.
    static std::string ForSaveDialog(const std::string& filter);
    // "*.pdk" as "*.[pP][dD][kK]"; characters that are no letters stay as they are.
    static std::string AnyCasePattern(const std::string& pattern);
    // The name with ".ext" added when it has no extension of its own.
    static std::string WithDefaultExtension(const std::string& path, const std::string& extension);
    // The folder of a chosen file: the path up to the separator before the file name.
    static std::string FolderOf(const std::string& path);
};

}  // namespace ZEL
