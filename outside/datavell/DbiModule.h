#pragma once
// One module of a DBI file as its list shows it, and a module with its bytes and the file's family code, as it
// goes to a machine.

#include <cstdint>
#include <string>
#include <vector>

struct DbiModule {
    std::string name;
    std::int64_t number = 0;
    std::string version;
    std::int64_t size = 0;   // bytes of its data
};

struct DbiModuleImage {
    DbiModule module;
    std::string family;
    std::string data;
};

struct DbiContents {
    std::string formatVersion;
    std::string family;
    std::vector<DbiModule> modules;   // in row order
};
