#pragma once
// A list box that scrolls sideways when a string is wider than the list. GTK keeps the scroll extent equal to
// the widest string by itself, so the list needs no bookkeeping of its own.

#include <wx/listbox.h>

namespace ZEL {

class NHorizListBox : public wxListBox {
public:
    NHorizListBox(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = 0);
};

}  // namespace ZEL
