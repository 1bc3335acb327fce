/*
 * Binds a text-change handler to the field. Each change is passed through UpperCaseEntry, and when
 * that alters the text, the new text is written back without raising another event, with the caret
 * restored.
 */
#include "UpperCaseEntry.h"

#include "LoginCheck.h"

#include <wx/textctrl.h>

namespace serialmark {

void TurnTypedLettersUpper(wxTextCtrl& field)
{
    field.Bind(wxEVT_TEXT, [&field](wxCommandEvent& event) {
        const std::string typed = field.GetValue().utf8_string();
        const std::string upper = UpperCaseEntry(typed);
        if (upper != typed) {
            // The caret is saved first because replacing the whole value would move it.
            const long caret = field.GetInsertionPoint();
            field.ChangeValue(wxString::FromUTF8(upper));   // no second text event
            field.SetInsertionPoint(caret);
        }
        // Skip lets any other handlers bound to the field still receive the change.
        event.Skip();
    });
}

}  // namespace serialmark
