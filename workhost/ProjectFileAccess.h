#pragma once
// Loading the project file for an options dialog: a missing file starts from defaults, a file that exists but
// cannot be read is refused with the system's text (writing it back would drop everything else in it).

#include "CIniFile.h"

#include <optional>
#include <string>

// Where the project file of a setting lies: a bare file name in the suite's data folder, as every program of the
// suite reads it; any other path as it stands. Reading and writing both go there.
std::string ProjectFilePath(const std::string& setting);

// The error text when `path` exists but could not be read into `ini`; nothing when `ini` holds the file or the
// file does not exist.
std::optional<std::string> LoadProjectFile(CIniFile& ini, const std::string& path);
