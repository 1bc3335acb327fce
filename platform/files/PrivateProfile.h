#pragma once
// Reading keys of an INI file as Windows' private-profile calls do (GetPrivateProfileString/Int): section and
// key names compared without regard to case, the first section of a name is the only one searched, the first
// key of a name in it counts, the value trimmed of blanks and of one pair of surrounding quotes. A UTF-8
// byte-order mark in front of the file is passed over, and kept when the file is written. A missing file
// or key gives the caller's default.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class PrivateProfile {
public:
    // Reads the file once; a path without a folder names a file in the suite's data folder (see ProfilePath).
    explicit PrivateProfile(const std::string& path);

    // The value, cut to `capacity` characters; the default (cut the same way) when the key is missing.
    std::string GetString(std::string_view section, std::string_view key, std::string_view defaultValue,
                          std::size_t capacity) const;
    // The value read as atoi does; the default when the key is missing.
    int GetInt(std::string_view section, std::string_view key, int defaultValue) const;
    // The key names of the section a lookup searches, in file order (a repeated key name as often as it stands),
    // as Windows lists them for a null key name.
    std::vector<std::string> KeyNames(std::string_view section) const;

    // Where a profile path points: a bare file name ("TSQ.INI") names a file in the suite's data folder,
    // matched without regard to case as on Windows (an exact match first); any other path as it stands.
    static std::string ProfilePath(const std::string& path);

private:
    const std::string* Find(std::string_view section, std::string_view key) const;

    // Keys and values of the first section of each name, in file order (later duplicates are not kept).
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    std::vector<Section> m_sections;
};

// Sets the key of the section to the value in the profile file (a bare file name as PrivateProfile reads it).
// False when the file cannot be read or written; the file is then unchanged.
bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::string& path);

// Sets several keys of the section, in order, as that many calls of WritePrivateProfileString would, but in one
// write of the file: a reader never sees some keys written and others not.
bool WritePrivateProfileStrings(std::string_view section,
                                const std::vector<std::pair<std::string, std::string>>& keysAndValues,
                                const std::string& path);
