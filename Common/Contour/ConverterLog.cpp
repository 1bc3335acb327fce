/*
 * Points the log and the Chainor and Enclavor logs at one path, then stamps the log with the
 * program name and the module's file version.
 */
#include "ConverterLog.h"

#include "CErrorLog.h"
#include "Chainor.h"
#include "Enclavor.h"

#include <fmt/format.h>

void SetConverterLog(CErrorLog& log, const char* logPath, const std::string& programName,
                     CVersionInfo::ModuleHandle module)
{
    try {
        if (logPath)
            log.SetPath(logPath);
        // These are set even when logPath is null, unlike the log's own path.
        SetChainorLog(logPath);
        SetEnclavorLog(logPath);
        CVersionInfo version(module);
        log.SetProgramName(programName);
        log.SetVersion(fmt::format("{}.{}.{}.{}", version.fileMajor, version.fileMinor, version.fileBuild,
                                   version.fileRevision));
    } catch (...) {
        // The log keeps whatever was set before the failure.
    }
}
