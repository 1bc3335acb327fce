/*
 * Builds the fault texts for a DBI file's module list. CheckList checks each module on its own and
 * looks for repeats; CheckUpdate checks which names an update needs. Both collect every fault
 * through Add, so an empty result means the list passed.
 */
#include "UpdateFileCheck.h"

#include <algorithm>
#include <set>

namespace {

constexpr const char* kFirmware = "FIRMWARE";
constexpr const char* kParams = "PARAMS";

void Add(std::string& faults, const std::string& fault) {
    // The separator goes in only after the first fault: adding "x" and then "y" gives "x; y".
    faults += (faults.empty() ? "" : "; ") + fault;
}

bool Holds(const std::vector<DbiModuleImage>& modules, const std::string& name) {
    return std::any_of(modules.begin(), modules.end(),
                       [&](const DbiModuleImage& image) { return image.module.name == name; });
}

}  // namespace

std::string UpdateFileCheck::CheckList(const std::vector<DbiModuleImage>& modules) {
    std::string faults;
    std::set<std::string> seen;
    std::set<std::string> twice;
    for (const DbiModuleImage& image : modules) {
        const std::string& name = image.module.name;
        if (name.empty()) {
            Add(faults, "a module has no name");
            // A nameless module gets no other check, so it is never reported as listed twice.
            continue;
        }
        if (name.find_first_of(" \t\r\n") != std::string::npos) Add(faults, "the module name \"" + name + "\" holds a blank");
        if (image.data.empty()) Add(faults, "module " + name + " holds no bytes");
        // The second set reports each repeated name once: a name listed three times gives one
        // fault, not two.
        if (!seen.insert(name).second && twice.insert(name).second) Add(faults, "module " + name + " is listed twice");
    }
    return faults;
}

std::string UpdateFileCheck::CheckUpdate(const std::vector<DbiModuleImage>& modules,
                                         const std::vector<std::string>& machineModules) {
    std::string faults;
    for (const char* needed : {kFirmware, kParams}) {
        if (!Holds(modules, needed)) Add(faults, std::string("it holds no module ") + needed + ", which the update stores");
    }
    std::set<std::string> reported;
    for (const std::string& name : machineModules) {
        // FIRMWARE and PARAMS were checked above, and a name the machine reports twice is checked
        // once.
        if (name == kFirmware || name == kParams || !reported.insert(name).second) continue;
        if (!Holds(modules, name))
            Add(faults, "it holds no module " + name + ", which the Machine Tool has and the update would erase");
    }
    return faults;
}
