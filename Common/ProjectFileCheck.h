#pragma once
// The one check every reader of a project file makes before it uses one: the project editor, the job host, the
// plot and drawing converters, the translator and the job preview. A project file that is named but cannot be
// read (no right to it, a folder, a FIFO, UTF-16 text, NUL bytes or binary data) is refused with a message that
// names it, never taken for a file without settings: the job would be cut with tools and resolutions the user
// never chose. Each reader tells its user in its own way (a message box, the conversion log, stderr), with the
// same reason.

#include "CIniFile.h"

#include <optional>
#include <string>

class ProjectFileCheck {
public:
    // What a project file that does not exist is: the defaults (the editor creates it on OK) or a refusal.
    enum class Missing { kDefaults, kRefused };

    // Loads the named project file into `ini`. Nothing when `ini` holds it, or when it does not exist and
    // `missing` is kDefaults (every key then has its default); otherwise the reason it is not read, as the
    // user reads it after the file's name (the system's text, or what is wrong with the file).
    static std::optional<std::string> Load(CIniFile& ini, const std::string& path, Missing missing);

    // "Error on file NAME: REASON", as the interactive programs show a refusal.
    static std::string Message(const std::string& path, const std::string& reason);

    // Said once by a reader that was named an empty project file, which reads as all defaults.
    static std::string EmptyNotice(const std::string& path);
};
