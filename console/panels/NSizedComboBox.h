#pragma once
// A drop-down list of choices. GTK sizes the open list to its items and the screen by itself, so it needs no
// sizing of its own.

#include <wx/choice.h>

namespace ZEL {

class NSizedComboBox : public wxChoice {
public:
    NSizedComboBox(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = 0);
};

}  // namespace ZEL
