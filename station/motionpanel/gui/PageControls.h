#pragma once
// Small pieces the applet's pages are built of: a framed field with its Browse button, a check box that
// shows the stored state 0, 1 or 2, and texts of the core as the toolkit's strings.

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/string.h>

#include <string>

class wxTextCtrl;
class wxWindow;

namespace motionpanel {

inline wxString Wx(const std::string& text) { return wxString::FromUTF8(text); }
inline std::string Utf8(const wxString& text) { return text.utf8_string(); }

// A check box that can show the third state a store may hold, while a click toggles between the other two.
wxCheckBox* MakeStateCheckBox(wxWindow* parent, int id, const wxString& label);
void SetCheckState(wxCheckBox* box, int state);
int CheckState(const wxCheckBox* box);

// A text field and a Browse button in a row; the field is returned.
wxTextCtrl* AddFieldWithBrowse(wxWindow* parent, wxSizer* sizer, int fieldId, int buttonId,
                               const wxString& buttonLabel = "&Browse");

}  // namespace motionpanel
