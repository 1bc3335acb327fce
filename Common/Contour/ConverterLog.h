#pragma once
// The log setter both converter libraries export: their own log, and the contour linker's and nester's, go to
// the given path, and the converter's stamped entries carry its name and its module's file version.

#include "CVersionInfo.h"

#include <string>

class CErrorLog;

// A null path keeps the converter's log where it is. Nothing thrown leaves it.
void SetConverterLog(CErrorLog& log, const char* logPath, const std::string& programName,
                     CVersionInfo::ModuleHandle module);
