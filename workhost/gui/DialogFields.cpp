/*
 * Reads and shows the number fields of WorkHost's dialogs. Read passes the field's text through
 * the job tools' check. When the check fails, it shows the check's message, puts the focus back in
 * the field with its text selected, and yields nothing.
 */
#include "DialogFields.h"

#include "FieldText.h"
#include "IPrompt.h"

namespace {

template <typename T>
std::optional<T> Checked(wxTextCtrl& field, platform::IPrompt& prompt, const FieldCheck<T>& check)
{
    // A value the check accepted passes straight through, and only a failure reaches the prompt.
    if (check.value)
        return check.value;
    prompt.MessageBox(check.message, "WorkHost", platform::MB_OK | platform::MB_ICONEXCLAMATION);
    field.SetFocus();
    field.SelectAll();
    return std::nullopt;
}

}  // namespace

std::optional<double> ReadNumberField(wxTextCtrl& field, platform::IPrompt& prompt)
{
    return Checked(field, prompt, CheckNumberField(field.GetValue().utf8_string()));
}

std::optional<int> ReadIntegerField(wxTextCtrl& field, platform::IPrompt& prompt)
{
    return Checked(field, prompt, CheckIntegerField(field.GetValue().utf8_string()));
}

void ShowNumberField(wxTextCtrl& field, double value)
{
    field.ChangeValue(wxString::FromUTF8(NumberFieldText(value)));
}

void ShowIntegerField(wxTextCtrl& field, int value)
{
    field.ChangeValue(wxString::FromUTF8(IntegerFieldText(value)));
}
