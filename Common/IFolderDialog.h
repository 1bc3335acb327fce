#pragma once
// The folder-browse dialog as CFolderBrowser uses it: shown with a title on a folder, it tells whether the
// user confirmed and which file-system folder was chosen. The GUI shows the desktop's dialog; tests fake it.

#include <optional>
#include <string>

class IFolderDialog {
public:
    struct Choice {
        bool confirmed = false;
        std::optional<std::string> folder;  // none when what was confirmed has no file-system path
    };

    virtual ~IFolderDialog() = default;

    virtual Choice Show(const std::string& title, const std::string& initialFolder) = 0;
};
