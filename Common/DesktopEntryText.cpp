/*
 * Builds escaped text for desktop entry files and finds the user's XDG config and data folders
 * from the environment, falling back to folders under $HOME.
 */
#include "DesktopEntryText.h"

#include <cstdlib>

namespace {

// The XDG rule: a relative value is invalid and is ignored.
std::string AbsoluteVariableOr(const char* variable, const std::string& fallback)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return value;
    return fallback;
}

}  // namespace

// Example: 50% $x becomes "50%% \$x", wrapped in double quotes.
std::string QuoteExecArgument(const std::string& argument)
{
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

std::string EscapeDesktopValue(const std::string& value)
{
    std::string out;
    for (char c : value) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out;
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    // With HOME unset, the fallbacks become /.config and /.local/share.
    return home ? home : "";
}

std::string ConfigHomeFolder() { return AbsoluteVariableOr("XDG_CONFIG_HOME", HomeFolder() + "/.config"); }

std::string DataHomeFolder() { return AbsoluteVariableOr("XDG_DATA_HOME", HomeFolder() + "/.local/share"); }
