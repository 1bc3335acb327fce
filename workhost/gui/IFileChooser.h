#pragma once
// The open-file choices of WorkHost's dialogs (JobHistory database, project file, capture files). The file
// need not exist. The GUI shows the toolkit's file dialog; tests answer from a script.

#include <optional>
#include <string>

class wxWindow;

struct FileChoice {
    std::string defaultExtension;  // without its dot; added to a name typed without one
    std::string filter;            // "Label|patterns|Label|patterns"
    std::string preset;            // the file the dialog opens on
};

class IFileChooser {
public:
    virtual ~IFileChooser() = default;
    // The chosen file, or nothing when the user cancelled.
    virtual std::optional<std::string> Choose(wxWindow* parent, const FileChoice& choice) = 0;
};
