/*
 * Building blocks for the pages' controls. The three-state check box maps the stored values 0, 1
 * and 2 to unchecked, checked and undetermined, and maps them back. AddFieldWithBrowse puts a
 * stretching text field and a button in one row of the given sizer.
 */
#include "PageControls.h"

#include <wx/button.h>
#include <wx/textctrl.h>

namespace motionpanel {

wxCheckBox* MakeStateCheckBox(wxWindow* parent, int id, const wxString& label)
{
    return new wxCheckBox(parent, id, label, wxDefaultPosition, wxDefaultSize, wxCHK_3STATE);
}

void SetCheckState(wxCheckBox* box, int state)
{
    // Any value other than 1 or 2, for example 5 or -1, shows as unchecked.
    box->Set3StateValue(state == 1 ? wxCHK_CHECKED : state == 2 ? wxCHK_UNDETERMINED : wxCHK_UNCHECKED);
}

int CheckState(const wxCheckBox* box)
{
    switch (box->Get3StateValue()) {
    case wxCHK_CHECKED: return 1;
    case wxCHK_UNDETERMINED: return 2;
    default: return 0;
    }
}

wxTextCtrl* AddFieldWithBrowse(wxWindow* parent, wxSizer* sizer, int fieldId, int buttonId, const wxString& buttonLabel)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* field = new wxTextCtrl(parent, fieldId);
    // The field takes all spare width and keeps 4 pixels from the button.
    row->Add(field, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    row->Add(new wxButton(parent, buttonId, buttonLabel), 0);
    sizer->Add(row, 0, wxEXPAND | wxALL, 4);
    return field;
}

}  // namespace motionpanel
