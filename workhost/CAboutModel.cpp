/*
 * Builds what the About box shows from the application profile and the running process. WorkHost's
 * own version comes from the given module. Three texts come from the AboutInfo section. For each
 * of nine suite libraries, the loaded shared objects are searched through dl_iterate_phdr, and the
 * file version is read from the first match. A library that is not loaded keeps an empty version,
 * and the modules stay in the table's order.
 */
#include "CAboutModel.h"

#include "CVersionInfo.h"

#include <link.h>

#include <filesystem>

namespace {

struct Search {
    std::string wanted;   // "libComtrell.so"
    // The path as the loader reports it; it stays empty until a match is found.
    std::string found;
};

// A dl_iterate_phdr callback: returning 1 stops the walk, so only the first matching object is
// kept.
int VisitLibrary(dl_phdr_info* info, size_t, void* data)
{
    auto* search = static_cast<Search*>(data);
    // Entries without a name are skipped, since they have no file name to compare.
    if (!info->dlpi_name || !*info->dlpi_name)
        return 0;
    const std::string name = std::filesystem::path(info->dlpi_name).filename().string();
    // Matches the exact file name or one with a version suffix. "libComtrell.so.2" passes the
    // prefix test "libComtrell.so.", while "libComtrell.sox" fails both tests.
    if (name == search->wanted || name.rfind(search->wanted + ".", 0) == 0) {
        search->found = info->dlpi_name;
        return 1;
    }
    return 0;
}

}  // namespace

std::string CAboutModel::LoadedLibraryPath(const std::string& name)
{
    Search search{"lib" + name + ".so", {}};
    dl_iterate_phdr(VisitLibrary, &search);
    return search.found;
}

CAboutModel CAboutModel::Build(const CAppProfile& profile, const void* workHostModule)
{
    CAboutModel model;
    model.workHostVersion = CVersionInfo(workHostModule).fileVersion;
    model.line1 = profile.GetProfileString("AboutInfo", "Line1");
    model.line2 = profile.GetProfileString("AboutInfo", "Line2");
    model.url = profile.GetProfileString("AboutInfo", "URL");
    const std::pair<const char*, const char*> table[] = {
        {"ComtrellCtrl Version:", "Comtrell"},   {"Translator Version:", "Morphel"},
        {"Rastrel Version:", "Rastrel"},         {"Revdraw Version:", "Revdraw"},
        {"PlotConverter Version:", "PlotConverter"}, {"Chainor Version:", "Chainor"},
        {"Enclavor Version:", "Enclavor"},       {"DrawingConverter Version:", "DrawingConverter"},
        {"SetupDesk Version:", "SetupDesk"},
    };
    for (const auto& [label, library] : table) {
        Module module{label, library, {}};
        // An empty path leaves the version empty, so the box shows nothing for that library.
        const std::string path = LoadedLibraryPath(library);
        if (!path.empty()) {
            CVersionInfo version;
            version.ReadFile(path);
            module.version = version.fileVersion;
        }
        model.modules.push_back(module);
    }
    return model;
}
