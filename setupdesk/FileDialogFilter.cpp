/*
 * Converts a Windows filter string pair by pair, rewriting each pair's pattern list and stopping
 * at the first empty description.
 */
#include "FileDialogFilter.h"

#include "Cp1252Text.h"

#include <vector>

namespace {

std::vector<std::string> Split(const std::string& text, char separator)
{
    // Every separator starts a new part, so "a||" gives "a", "", "" and an empty text gives one
    // empty part.
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

std::string OtherCase(const std::string& pattern)
{
    std::string other = pattern;
    bool anyUpper = false;
    for (char c : pattern)
        anyUpper = anyUpper || (c >= 'A' && c <= 'Z');
    for (char& c : other)
        c = anyUpper ? ToLower1252(c) : (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    return other;
}

std::string Patterns(const std::string& windowsPatterns)
{
    std::string patterns;
    auto add = [&](const std::string& pattern) { patterns += (patterns.empty() ? "" : ";") + pattern; };
    for (const std::string& pattern : Split(windowsPatterns, ';')) {
        if (pattern == "*.*") {
            add("*");
            continue;
        }
        add(pattern);
        // A pattern without letters, such as "*.123", equals its other case and is added only
        // once.
        if (OtherCase(pattern) != pattern)
            add(OtherCase(pattern));
    }
    return patterns;
}

}  // namespace

std::string CaseSensitiveFilter(const std::string& windowsFilter)
{
    std::vector<std::string> parts = Split(windowsFilter, '|');
    std::string filter;
    // "A|*.RQS|B|*.*||" splits into six parts; the pairs at 0 and 2 give "A|*.RQS;*.rqs|B|*", and
    // the empty part at 4 ends the loop.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty())
            break;
        filter += (filter.empty() ? "" : "|") + parts[i] + "|" + Patterns(parts[i + 1]);
    }
    return filter;
}
