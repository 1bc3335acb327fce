#pragma once
// A property page's request for a panel file, answered with the panel file dialog (the path page of a panel
// button and the Options sheet's path pages).

#include <memory>
#include <optional>
#include <string>

class wxWindow;

namespace ZEL {

struct FileDialogRequest;
class NPanelFileDialog;

// The open dialog for the request, not yet shown: the file name after the last '/' or '\' of the request's
// text, its title, filter, default extension and start folder; the folder must exist, the file too when the
// request says so. It remembers no folder: the request names where to start.
std::unique_ptr<NPanelFileDialog> MakePanelFileDialog(wxWindow* parent, const FileDialogRequest& request);

// Runs that dialog: the chosen path after OK, nothing after Cancel.
std::optional<std::string> ChoosePanelFile(wxWindow* parent, const FileDialogRequest& request);

}  // namespace ZEL
