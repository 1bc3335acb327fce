#pragma once
// Reads one module's bytes out of a DBI file by its name, for the communication control that sends it to a
// machine.

#include "DatavellApi.h"
#include "DbiModule.h"

#include <optional>
#include <string>

class DATAVELL_API DbiModuleReader {
public:
    // The first module of that exact name, with the file's family code; nothing when the file is no readable
    // DBI file or holds no such module.
    static std::optional<DbiModuleImage> Read(const std::string& path, const std::string& name);
};
