#pragma once
// Breaks a text into the lines that fit a width on a device context, at blanks and at its own line ends
// (CR LF, LF or CR); a word wider than the width stays whole on a line of its own.

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <vector>

class wxDC;

namespace ZEL {

class TextWrap {
public:
    static std::vector<wxString> Lines(const wxDC& dc, const wxString& text, int width);
    // The extent of the wrapped lines in the DC's font.
    static wxSize Measure(const wxDC& dc, const std::vector<wxString>& lines);
};

}  // namespace ZEL
