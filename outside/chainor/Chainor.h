#pragma once
// Chainor, the contour linker: joins open contours of one tool whose ends meet, in place in a contour list.

class CContourList;

extern "C" {
// Joins open contours whose ends lie within the tolerance of each other, reversing one where that joins them.
// The third argument is reserved (callers pass 0).
void LinkContours(CContourList* list, double tolerance, int reserved);
// The log file for Chainor's reports; null turns them off.
void SetChainorLog(const char* logPath);
}
