#pragma once
// The one check every reader of a project file makes before it uses one: the project editor, the job host, the
// plot and drawing converters, the translator and the job preview. A project file that is named but cannot be
// read (no right to it, a folder, a FIFO, UTF-16 text, NUL bytes or binary data) is refused with a message that
// names it, never taken for a file without settings: the job would be cut with tools and resolutions the user
// never chose. Each reader tells its user in its own way (a message box, the conversion log, stderr), with the
// same reason.

#include "CIniFile.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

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

    // A value as the user finds it in the file: "[HPGL] XYResolution = 40,5".
    static std::string ValueLine(const std::string& section, const std::string& key, const std::string& value);

    // A number key a reader takes from the file.
    struct NumberKey {
        const char* section;
        const char* key;
    };
    // The keys among these whose number is written with a decimal comma ("40,5", as a German keyboard types it),
    // which a reader takes only as far as the comma (40): for each, what the reader is to say, naming the value as
    // the project editor names it and the number it reads. In the order of the keys.
    static std::vector<std::string> DecimalCommaNotices(const CIniFile& ini, const std::string& path,
                                                        std::span<const NumberKey> keys);
};
