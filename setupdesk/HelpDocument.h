#pragma once
// The M-code help document a project file names (Help MCode), opened with the desktop's viewer. The path
// comes from a file that may have been made elsewhere, so only an existing regular file that is neither
// executable nor a desktop launcher is handed on, and only as one argument of xdg-open, never through a shell.

#include <string>

class HelpDocument {
public:
    // Whether the path names a document that may be opened.
    static bool MayOpen(const std::string& path);

    // Starts the viewer; false when the document may not be opened or the viewer does not start.
    static bool Open(const std::string& path);

    // What the user is told when Open returns false.
    static std::string CannotOpenMessage(const std::string& path);
};
