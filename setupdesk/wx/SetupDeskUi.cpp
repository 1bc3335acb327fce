/*
 * Shows the editor's message boxes through the prompt given at construction and reads the number
 * fields of its pages and dialogs. Each Take method runs one field check on the field's UTF-8
 * text: plain, bounded, or by a project value rule. A failed check comes back as an empty value
 * with a message. Refuse then shows that message, keeps the field in m_refused, and gives the
 * field focus with all its text selected. The caller gets an empty optional and can bring the
 * refused field's page back to the front.
 */
#include "SetupDeskUi.h"

#include "FieldText.h"
#include "ProjectValueRules.h"

#include <wx/textctrl.h>

int SetupDeskUi::Message(const std::string& text, unsigned style)
{
    // Only when the caller chose no icon: Yes/No and Yes/No/Cancel button sets get the question
    // icon, and every other button set gets the exclamation icon.
    if ((style & platform::MB_ICONMASK) == 0) {
        unsigned buttons = style & platform::MB_TYPEMASK;
        bool asks = buttons == platform::MB_YESNO || buttons == platform::MB_YESNOCANCEL;
        style |= asks ? platform::MB_ICONQUESTION : platform::MB_ICONEXCLAMATION;
    }
    return m_prompt.MessageBox(text, "SetupDesk", style);
}

void SetupDeskUi::Refuse(wxTextCtrl& field, const std::string& message)
{
    // The message is shown before focus and selection move, so the box closes before the field is
    // selected again.
    Message(message);
    m_refused = &field;
    field.SetFocus();
    field.SelectAll();
}

std::optional<int> SetupDeskUi::TakeInteger(wxTextCtrl& field)
{
    FieldCheck<int> check = CheckIntegerField(field.GetValue().utf8_string());
    if (!check.value)
        Refuse(field, check.message);
    return check.value;
}

std::optional<int> SetupDeskUi::TakeInteger(wxTextCtrl& field, int low, int high)
{
    FieldCheck<int> check = CheckIntegerField(field.GetValue().utf8_string(), low, high);
    if (!check.value)
        Refuse(field, check.message);
    return check.value;
}

std::optional<double> SetupDeskUi::TakeNumber(wxTextCtrl& field)
{
    FieldCheck<double> check = CheckNumberField(field.GetValue().utf8_string());
    if (!check.value)
        Refuse(field, check.message);
    return check.value;
}

std::optional<int> SetupDeskUi::TakeInteger(wxTextCtrl& field, const ProjectValueRule& rule)
{
    FieldCheck<int> check = rule.CheckInteger(field.GetValue().utf8_string());
    if (!check.value)
        Refuse(field, check.message);
    return check.value;
}

std::optional<double> SetupDeskUi::TakeNumber(wxTextCtrl& field, const ProjectValueRule& rule)
{
    FieldCheck<double> check = rule.CheckNumber(field.GetValue().utf8_string());
    if (!check.value)
        Refuse(field, check.message);
    return check.value;
}
