#pragma once
// An edit for numbers: typed characters other than "-.0123456789" are swallowed, but for a decimal comma, which
// goes in as a point. Control keys (backspace, the
// clipboard keys, cursor keys) pass; where the minus signs and the points go is not checked, and pasted text is
// not filtered.

#include <wx/textctrl.h>

namespace ZEL {

class NNumEdit : public wxTextCtrl {
public:
    NNumEdit(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
             const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0);

    // Whether a typed character reaches the edit.
    static bool Accepts(wxChar character);

private:
    void OnChar(wxKeyEvent& event);
    void TypePoint();
};

}  // namespace ZEL
