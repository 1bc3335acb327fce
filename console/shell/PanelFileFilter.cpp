/*
 * Turns panel code's bar-separated filter text into the dialogs' filters, and derives a default
 * extension and a chosen file's folder from a path. ForDialog trims the trailing bars through
 * ForSaveDialog, splits on bars, and rewrites each pattern of every second part through
 * AnyCasePattern.
 */
#include "PanelFileFilter.h"

#include <cctype>
#include <vector>

namespace ZEL {

namespace {

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        // With no separator left, end is npos and substr takes the rest: "" gives one empty part,
        // and "a||" gives "a", "", "".
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

std::string Join(const std::vector<std::string>& parts, char separator)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += separator;
        text += parts[i];
    }
    return text;
}

}  // namespace

std::string PanelFileFilter::ForSaveDialog(const std::string& filter)
{
    std::string trimmed = filter;
    while (!trimmed.empty() && trimmed.back() == '|')
        trimmed.pop_back();
    return trimmed;
}

std::string PanelFileFilter::ForDialog(const std::string& filter)
{
    std::vector<std::string> parts = Split(ForSaveDialog(filter), '|');
    // Labels and pattern lists alternate: label, patterns, label, patterns...
    for (std::size_t i = 1; i < parts.size(); i += 2) {
        std::vector<std::string> patterns = Split(parts[i], ';');
        for (std::string& pattern : patterns)
            pattern = AnyCasePattern(pattern);
        parts[i] = Join(patterns, ';');
    }
    return Join(parts, '|');
}

std::string PanelFileFilter::AnyCasePattern(const std::string& pattern)
{
    std::string result;
    for (const char c : pattern) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Bytes of 0x80 and above, such as those of UTF-8 letters, are copied unchanged.
        if (u < 0x80 && std::isalpha(u)) {
            result += '[';
            result += static_cast<char>(std::tolower(u));
            result += static_cast<char>(std::toupper(u));
            result += ']';
        } else {
            result += c;
        }
    }
    return result;
}

std::string PanelFileFilter::WithDefaultExtension(const std::string& path, const std::string& extension)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot counts only after the last slash: "/a.b/c" with "pdk" becomes "/a.b/c.pdk", while
    // "c.txt" stays; an empty extension changes nothing.
    if (extension.empty() || (dot != std::string::npos && (slash == std::string::npos || dot > slash)))
        return path;
    return path + "." + extension;
}

std::string PanelFileFilter::FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return "";
    // A file in the root has "/" as its folder; a name with no slash has none.
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace ZEL
