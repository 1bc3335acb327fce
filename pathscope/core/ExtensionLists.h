#pragma once
// The three job-extension lists of the preview's settings (HPGL, CNC, native), as the user typed them: entries
// without dots, separated by blanks, commas, tabs or line feeds.

#include "CAppProfile.h"

#include <string>
#include <vector>

struct JobExtensionLists {
    std::string hpgl;
    std::string cnc;
    std::string tarvo;

    static JobExtensionLists Read(const CAppProfile& profile);
};

// The entries of one list in their order, as typed; empty entries dropped.
std::vector<std::string> SplitExtensionList(const std::string& list);

// Whether the list names the extension, compared without regard to letter case.
bool ExtensionListNames(const std::string& list, const std::string& extension);
