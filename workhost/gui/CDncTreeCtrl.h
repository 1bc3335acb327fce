#pragma once
// The DNC window's "Pendant View": a copy of what the machine's pendant shows, drawn from the DNC file list
// in a fixed-width font, one entry a line from the first visible entry, the selection highlighted. It is
// disabled: it mirrors the pendant and takes no mouse input.

#include "CDncFileList.h"

#include <wx/window.h>

#include <string>
#include <vector>

class CDncTreeCtrl : public wxWindow {
public:
    CDncTreeCtrl(wxWindow* parent, wxWindowID id, const CDncFileList& list);

    int LineHeight() const;
    // The smallest height that shows at least `entries` lines, plus 20 pixels.
    int HeightFor(int entries) const;

    // The lines drawn now: the display parts of the page, and which of them is selected (-1: none).
    std::vector<std::string> Lines() const;
    int SelectedLine() const;

private:
    void OnPaint(wxPaintEvent& event);

    const CDncFileList& m_list;
};
