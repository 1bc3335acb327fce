#pragma once
// The file-open dialog as the pages use it: a title-less dialog with a filter and a default extension that
// gives the chosen path, or nothing when the user cancelled. The GUI shows the desktop's dialog; tests answer.

#include <optional>
#include <string>

namespace motionpanel {

struct FileOpenRequest {
    std::string defaultExtension;   // ".MDB"
    std::string filter;             // "Name (*.X)|*.X|All Files (*.*)|*.*||"
    bool fileMustExist = false;     // else only its folder must
};

class IFileOpenDialog {
public:
    virtual ~IFileOpenDialog() = default;
    virtual std::optional<std::string> Choose(const FileOpenRequest& request) = 0;
};

}  // namespace motionpanel
