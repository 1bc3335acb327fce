#pragma once
// The error log into which the contour library writes its reports. Each converter module points it at its own
// global log when it loads; without one the reports are dropped.

class CErrorLog;

void SetContourErrorLog(CErrorLog* log);
CErrorLog* ContourErrorLog();

// "Unknown exception occured." in mode 1 with code 5 and this library's source name, at the given line.
void LogUnknownContourException(int line);
