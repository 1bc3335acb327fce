/*
 * Builds the open dialog's filter string from the three extension lists and finds which entry
 * matches a job's extension. Both functions skip lists that are empty.
 */
#include "OpenJobFilter.h"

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
    // Drops only the leading ';' and keeps the space: a list giving plt and hpgl yields " *.plt;
    // *.hpgl".
    return joined.empty() ? joined : joined.substr(1);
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
    // Counts the non-empty lists before the job's own: with HPGL empty and a CNC job, index 2
    // gives entry 0.
    for (int i = 0; i < index - 1; ++i)
        if (!SplitExtensionList(*ordered[i]).empty())
            ++entry;
    return entry;
}
