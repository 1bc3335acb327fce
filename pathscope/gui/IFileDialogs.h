#pragma once
// The file choices of PathScope's windows (Open Project, Save As, the fiducial file). The program shows the
// toolkit's file dialog; tests answer from a script.

#include <optional>
#include <string>

class wxWindow;

struct FileDialogRequest {
    std::string title;
    std::string filter;            // "Label|patterns|Label|patterns"
    int filterIndex = 0;           // the entry shown first, from 0
    std::string defaultExtension;  // without its dot; empty for none
    std::string initialPath;       // the file the dialog opens on
    bool save = false;             // a save dialog (the folder must exist, a file is replaced only after a yes)
    bool mustExist = true;         // open dialogs: the chosen file must exist
};

class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    // The chosen full path, or nothing when the user cancelled.
    virtual std::optional<std::string> Choose(wxWindow* parent, const FileDialogRequest& request) = 0;
};
