#pragma once
// Small text helpers the host's services share: trimming, ASCII comparison without case, a path's file name,
// and the printable form of machine bytes for the log.

#include <algorithm>
#include <string>

namespace hosttext {

// The text without the given characters at either end.
inline std::string Trimmed(const std::string& text, const char* blanks = " ")
{
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

inline std::string RightTrimmed(std::string text)
{
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Equal but for the case of the ASCII letters.
inline bool EqualsNoCase(const std::string& a, const std::string& b)
{
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The last part of a path, after its last '/'.
inline std::string FileName(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Control characters shown as '?', so that a logged line stays one line.
inline std::string Printable(const std::string& text)
{
    std::string shown;
    for (unsigned char c : text)
        shown.push_back(c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c));
    return shown;
}

}  // namespace hosttext
