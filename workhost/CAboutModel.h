#pragma once
// What the About box shows: WorkHost's version, the three AboutInfo texts, and the version of each library of
// the suite that is loaded in this process (empty for one that is not).

#include "CAppProfile.h"

#include <string>
#include <vector>

struct CAboutModel {
    struct Module {
        std::string label;     // "ComtrellCtrl Version:"
        std::string library;   // the library's name without "lib" and ".so": "Comtrell"
        std::string version;   // empty when the library is not loaded
    };

    std::string workHostVersion;
    std::string line1, line2, url;
    std::vector<Module> modules;   // in the box's order

    // module: an address inside WorkHost's program.
    static CAboutModel Build(const CAppProfile& profile, const void* workHostModule);
    // The path of a loaded library "lib<name>.so" (any version suffix), empty when none is loaded.
    static std::string LoadedLibraryPath(const std::string& name);
};
