#pragma once
// Enclavor, the contour nester: puts contours that lie inside a closed contour into it, in place in a list.

class CContourList;

extern "C" {
// Nests every closed contour, and every open contour, that lies inside a closed contour of the list into the
// smallest such contour. The two further arguments are reserved (callers pass 0).
void EmbeddContours(CContourList* list, int reserved1, int reserved2);
// The log file for Enclavor's reports; null turns them off.
void SetEnclavorLog(const char* logPath);
}
