#pragma once
// The keypad's display: an edit control that only shows the entered number. It paints in the window colour
// although it is read-only, never takes the focus (so no caret shows and the keys stay with the pad's
// buttons), and leaves the mouse pointer as it is over the rest of the pad.

#include <wx/textctrl.h>

namespace ZEL {

class NDisplayUnit final : public wxTextCtrl {
public:
    NDisplayUnit(wxWindow* parent, wxWindowID id);

    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

private:
    void OnMouseDown(wxMouseEvent& event);
    void OnSetFocus(wxFocusEvent& event);
};

}  // namespace ZEL
