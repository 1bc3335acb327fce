#pragma once
// Loading the project file for an options dialog: a missing file starts from defaults, a file that exists but
// cannot be read is refused with the system's text (writing it back would drop everything else in it).

#include "CIniFile.h"

#include <optional>
#include <string>

// The error text when `path` exists but could not be read into `ini`; nothing when `ini` holds the file or the
// file does not exist.
std::optional<std::string> LoadProjectFile(CIniFile& ini, const std::string& path);
