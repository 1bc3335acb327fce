/*
 * Supplies the name rules that the registry calls and the store apply. Fold gives the upper-cased
 * form kept in the fold columns, SplitKeyPath turns a backslash path into checked parts, and
 * CheckValueName bounds the length of value names.
 */
#include "RegistryNames.h"

namespace platform::regnames {

std::string Fold(const std::string& name)
{
    std::string folded = name;
    for (char& c : folded) {
        // Only the bytes 'a' to 'z' change, so UTF-8 multibyte sequences pass through untouched
        // and no locale is involved.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return folded;
}

LONG SplitKeyPath(const std::string& path, std::vector<std::string>& parts)
{
    parts.clear();
    if (path.empty()) {
        return ERROR_SUCCESS;
    }
    if (path.front() == '\\') {
        return ERROR_INVALID_PARAMETER;
    }
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        std::string part = path.substr(start, end - start);
        // For "A\\\\B" the middle part is empty. The parts already found are cleared, so a caller
        // never sees a partial split.
        if (part.empty() || part.size() > kMaxKeyNameLength || part.find('\0') != std::string::npos) {
            parts.clear();
            return ERROR_INVALID_PARAMETER;
        }
        parts.push_back(std::move(part));
        // For "A\\B\\" the loop yields "A" and "B". It then sets start to 4, which equals the
        // size.
        start = end + 1;   // a trailing backslash ends the loop here
    }
    return ERROR_SUCCESS;
}

LONG CheckValueName(const std::string& name)
{
    return name.size() > kMaxValueNameLength ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
}

}  // namespace platform::regnames
