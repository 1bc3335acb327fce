#pragma once
// Writes a finished contour list as a job file: the controllers' native Tarvo text or G-code. Every line ends
// with CR LF and every coordinate has five decimals, whatever the program's locale.

#include <cstdio>
#include <string>

class CContour;
class CContourList;
struct CWriterState;

// Writer modes; any mode other than kGCodeMode writes the native text.
inline constexpr int kGCodeMode = 1;
inline constexpr int kNativeMode = 2;

// Language codes of the native header: one for a job as drawn, one for a job mirrored in Y. Each converter
// has its own pair.
struct JobLanguageCodes {
    int plain;
    int invertedY;
};
inline constexpr JobLanguageCodes kPlotLanguages{1, 8};
inline constexpr JobLanguageCodes kDrawingLanguages{16, 32};

// Header, every contour in list order, footer. The invert-Y flag only chooses the native language code.
// False when the file reports a write error (a full disk, a failed buffer); the caller must then not keep it.
// `cause` (when not null) then receives the system's text for the first write that failed.
bool WriteOutputFile(std::FILE* file, CContourList* list, int mode, bool invertY, JobLanguageCodes languages,
                     std::string* cause = nullptr);

// One contour: its nested contours first (innermost first), then its tool change, move, tool down, elements
// and tool up.
void WriteContourGroup(std::FILE* file, CContour* contour, CWriterState& state, int mode);

// Whether every corner of the contour's box is a number a job may carry (an empty box is).
bool InJobRange(const CContour& contour);
