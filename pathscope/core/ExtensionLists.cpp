/*
 * Reads the three extension lists from the profile's settings section and tests whether a list
 * names an extension. A list is split on blanks, commas, tabs and line feeds, and each entry is
 * compared with the extension without regard to case.
 */
#include "ExtensionLists.h"

#include "PathScopeProfile.h"

#include <algorithm>
#include <cctype>

JobExtensionLists JobExtensionLists::Read(const CAppProfile& profile)
{
    using pathscope_profile::kSettings;
    return {profile.GetProfileString(kSettings, "HPGLExtension"), profile.GetProfileString(kSettings, "CNCExtension"),
            profile.GetProfileString(kSettings, "TarvoExtension")};
}

std::vector<std::string> SplitExtensionList(const std::string& list)
{
    std::vector<std::string> entries;
    std::string entry;
    // The appended blank ends the last entry, so "nc, tap" gives "nc" and "tap", and runs of
    // separators give no empty entries.
    for (const char c : list + " ") {
        if (c == ' ' || c == ',' || c == '\t' || c == '\n') {
            if (!entry.empty())
                entries.push_back(std::move(entry));
            entry.clear();
        } else {
            entry += c;
        }
    }
    return entries;
}

bool ExtensionListNames(const std::string& list, const std::string& extension)
{
    const auto sameIgnoringCase = [&](const std::string& entry) {
        return std::equal(entry.begin(), entry.end(), extension.begin(), extension.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    };
    const std::vector<std::string> entries = SplitExtensionList(list);
    return !extension.empty() && std::any_of(entries.begin(), entries.end(), sameIgnoringCase);
}
