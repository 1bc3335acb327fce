#pragma once
// Lets the user pick a folder, opening on the folder the caller's field holds, or on the folder last chosen
// in this process (the current directory the first time). A field that ends with a separator ("/", or "\"
// from Windows) gets one back with the chosen folder. Create one object per use; one browse at a time per
// process, since the remembered folder is shared.

#include "IFolderDialog.h"

#include <string>

class CFolderBrowser {
public:
    explicit CFolderBrowser(IFolderDialog& dialog) : m_dialog(dialog) {}
    virtual ~CFolderBrowser() = default;

    // 0 when the user chose a folder: `path` holds it (unchanged when the choice has no file-system path).
    // 1 when the user cancelled: `path` holds what it held before.
    int BrowseForFolder(std::string& path, const std::string& title);

    // The folder last chosen in any browse of this process; the current directory until one was chosen, empty
    // before the first browse.
    static std::string LastSelectedFolder();

private:
    IFolderDialog& m_dialog;
    bool m_trailingSeparator = false;
};
