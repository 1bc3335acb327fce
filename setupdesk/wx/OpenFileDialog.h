#pragma once
// The open-file dialog of the pages' browse buttons: the file must exist, the dialog opens on the field's
// file, or in its folder when the field ends with a separator, and filters written for Windows match both
// letter cases.

#include <optional>
#include <string>

class wxWindow;

struct OpenFileDialog {
    const char* title;
    const char* defaultExtension;  // with its dot
    const char* filter;            // as written for Windows

    // The chosen file as file-system bytes, or nothing when the user cancelled.
    std::optional<std::string> Run(wxWindow* parent, const std::string& current) const;
};
