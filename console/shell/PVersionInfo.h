#pragma once
// What the console tells about itself in the About box and to a version query: its name, the
// version text, the program file's full path and that file's modification time (UTC, in the C
// library's asctime form without the trailing line end).

#include <ctime>
#include <string>

namespace ZEL {

struct PVersionInfo {
    static constexpr const char* kVersion = "0.0002";

    std::string name;
    std::string version;
    std::string fileTime;
    std::string path;

    // False when the program file's status cannot be read.
    static bool Read(const std::string& name, const std::string& programPath, PVersionInfo& info);
    // The path of the running program file (empty when it cannot be found).
    static std::string ProgramPath();
    static std::string FormatFileTime(std::time_t time);

    // name, version, file time and path, one per line (the version query's text).
    std::string Joined() const;
    // The About box's text.
    std::string AboutText() const;
};

}  // namespace ZEL
