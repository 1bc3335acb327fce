/*
 * Forwards to DbiFile::ReadModule, which opens the file read-only on each call.
 */
#include "DbiModuleReader.h"

#include "DbiFile.h"

std::optional<DbiModuleImage> DbiModuleReader::Read(const std::string& path, const std::string& name) {
    return DbiFile::ReadModule(path, name);
}
