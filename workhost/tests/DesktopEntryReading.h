#pragma once
// Reading a desktop entry as a desktop does: a key's value, and an Exec value split into its arguments.

#include <string>
#include <vector>

namespace desktopentry {

inline std::string ValueOf(const std::string& entry, const std::string& key)
{
    const std::string prefix = "\n" + key + "=";
    const auto at = entry.find(prefix);
    if (at == std::string::npos)
        return "";
    const auto start = at + prefix.size();
    return entry.substr(start, entry.find('\n', start) - start);
}

// A desktop's reading of an Exec value: the string escapes first, then the quoted arguments, then "%%".
inline std::vector<std::string> SplitExec(const std::string& value)
{
    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            unescaped += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next == 's' ? ' ' : next;
        } else {
            unescaped += value[i];
        }
    }
    std::vector<std::string> argv;
    std::string current;
    bool quoted = false;
    bool inArgument = false;
    for (std::size_t i = 0; i < unescaped.size(); ++i) {
        const char c = unescaped[i];
        if (quoted && c == '\\' && i + 1 < unescaped.size()) {
            current += unescaped[++i];
        } else if (c == '"') {
            quoted = !quoted;
            inArgument = true;
        } else if (c == ' ' && !quoted) {
            if (inArgument)
                argv.push_back(current);
            current.clear();
            inArgument = false;
        } else if (c == '%' && i + 1 < unescaped.size() && unescaped[i + 1] == '%') {
            current += '%';
            ++i;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        argv.push_back(current);
    return argv;
}

}  // namespace desktopentry
