#include "OpenJobFilter.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

struct FilterList {
    const std::string& list;
    const char* label;
};

std::string JoinedPatterns(const std::string& list)
{
    std::string joined;
    for (const std::string& extension : SplitExtensionList(list))
        joined += "; *." + extension;
    return joined.empty() ? joined : joined.substr(1);
}

std::vector<std::string> SplitAt(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string InCase(std::string text, int (*convert)(int))
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [convert](unsigned char c) { return static_cast<char>(convert(c)); });
    return text;
}

std::string BothCases(const std::string& patterns)
{
    std::vector<std::string> result;
    for (const std::string& part : SplitAt(patterns, ';')) {
        const std::string pattern = Trimmed(part);
        if (pattern.empty())
            continue;
        if (pattern == "*.*" || pattern == "*") {
            result.push_back("*");
            continue;
        }
        for (const std::string& form : {InCase(pattern, ::tolower), InCase(pattern, ::toupper)})
            if (std::find(result.begin(), result.end(), form) == result.end())
                result.push_back(form);
    }
    std::string joined;
    for (const std::string& pattern : result)
        joined += (joined.empty() ? "" : ";") + pattern;
    return joined;
}

}  // namespace

std::string BuildOpenFilter(const JobExtensionLists& lists)
{
    const FilterList filterLists[] = {
        {lists.hpgl, "HPGL Files ("}, {lists.cnc, "CNC Files ("}, {lists.tarvo, "Tarvo Files ("}};
    std::string filter;
    for (const FilterList& entry : filterLists) {
        const std::string joined = JoinedPatterns(entry.list);
        if (!joined.empty())
            filter += entry.label + joined + ")|" + joined + "|";
    }
    return filter + "All Files (*.*)|*.*||";
}

int OpenFilterIndex(const JobExtensionLists& lists, const std::string& jobExtension)
{
    if (ExtensionListNames(lists.hpgl, jobExtension))
        return 1;
    if (ExtensionListNames(lists.cnc, jobExtension))
        return 2;
    if (ExtensionListNames(lists.tarvo, jobExtension))
        return 3;
    return 4;
}

int OpenFilterEntry(const JobExtensionLists& lists, const std::string& jobExtension)
{
    const int index = OpenFilterIndex(lists, jobExtension);
    const std::string* ordered[] = {&lists.hpgl, &lists.cnc, &lists.tarvo};
    int entry = 0;
    for (int i = 0; i < index - 1; ++i)
        if (!SplitExtensionList(*ordered[i]).empty())
            ++entry;
    return entry;
}

std::string ToFileChooserWildcard(const std::string& filter)
{
    std::vector<std::string> parts = SplitAt(filter, '|');
    while (!parts.empty() && parts.back().empty())
        parts.pop_back();
    std::string wildcard;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (!wildcard.empty())
            wildcard += "|";
        wildcard += parts[i] + "|" + BothCases(parts[i + 1]);
    }
    return wildcard;
}
