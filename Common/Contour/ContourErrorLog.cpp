/*
 * Keeps one library-wide log pointer, which it does not own; setting null silences later reports.
 */
#include "ContourErrorLog.h"

#include "CErrorLog.h"

namespace {
CErrorLog* g_contourLog = nullptr;
}

void SetContourErrorLog(CErrorLog* log)
{
    g_contourLog = log;
}

CErrorLog* ContourErrorLog()
{
    return g_contourLog;
}

void LogUnknownContourException(int line)
{
    if (g_contourLog)
        g_contourLog->Log("Unknown exception occured.", 5, 1, "Contour", line);
}
