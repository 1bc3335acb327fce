#pragma once
// Makes a text field turn typed letters to upper case as they arrive, the caret staying where it was.

class wxTextCtrl;

namespace serialmark {

void TurnTypedLettersUpper(wxTextCtrl& field);

}  // namespace serialmark
