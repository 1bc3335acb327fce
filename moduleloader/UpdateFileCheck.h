#pragma once
// What the DBI file's module list must hold before the machine sees anything. The file's structure and every
// module's bytes are read and checked by Datavell; what it cannot tell is whether the list is the one the
// update needs. An update reboots the machine, stores FIRMWARE, formats the machine's files and parameters,
// which erases every module but FIRMWARE, and then stores PARAMS and the other modules one by one: a module
// that the file lacks, holds no bytes of, or lists twice would leave the machine without it, or with another
// version than the grid shows, after its old modules are gone. So the whole list is checked first, and a
// list that fails refuses the file with what is wrong.

#include <DbiModule.h>

#include <string>
#include <vector>

class UpdateFileCheck {
public:
    // What any module list must be, also for a single download: each module named (a name without blanks, as
    // the grid's text is cut at the first blank to find it), holding bytes, and listed once. Empty when
    // sound; else every fault, joined by "; ".
    static std::string CheckList(const std::vector<DbiModuleImage>& modules);

    // What an update needs besides: FIRMWARE and PARAMS, and every module the machine holds (names as the
    // machine reported them), since the formats erase them all. Empty when the update may run; else every
    // fault, joined by "; ".
    static std::string CheckUpdate(const std::vector<DbiModuleImage>& modules,
                                   const std::vector<std::string>& machineModules);
};
