#pragma once
// The preview of a job file the pendant asks about: only native, CNC and HPGL files are shown; any other
// file is logged as skipped.

#include "CJobFileTypes.h"
#include "CPreviewLauncher.h"

#include <functional>
#include <string>

// Does nothing for an empty path or one without "."; `log` takes the session log's entries (the command line
// as a plain entry, a skipped file as an error entry).
void StartPreview(const std::string& path, const CJobFileTypes& fileTypes, CPreviewLauncher& launcher,
                  const std::function<void(const std::string& entry, bool error)>& log);
