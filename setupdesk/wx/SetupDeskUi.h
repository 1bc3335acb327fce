#pragma once
// What the sheet, its pages and dialogs share: the prompt their message boxes go to, under the caption
// "SetupDesk", and the reading of their number fields.

#include "IPrompt.h"

#include <optional>
#include <string>

class wxTextCtrl;
struct ProjectValueRule;

class SetupDeskUi {
public:
    explicit SetupDeskUi(platform::IPrompt& prompt) : m_prompt(prompt) {}

    // A message box; without an icon in `style`, OK boxes warn and Yes/No boxes ask, as the class library's
    // message boxes did.
    int Message(const std::string& text, unsigned style = platform::MB_OK);

    // The field's value, or nothing after the field's message was shown and the field selected again.
    std::optional<int> TakeInteger(wxTextCtrl& field);
    std::optional<int> TakeInteger(wxTextCtrl& field, int low, int high);
    std::optional<double> TakeNumber(wxTextCtrl& field);
    // A project value within the range its rule allows.
    std::optional<int> TakeInteger(wxTextCtrl& field, const ProjectValueRule& rule);
    std::optional<double> TakeNumber(wxTextCtrl& field, const ProjectValueRule& rule);

    // The field the last refusal selected, to select it again once its page is back in front.
    wxTextCtrl* RefusedField() const { return m_refused; }

private:
    void Refuse(wxTextCtrl& field, const std::string& message);

    platform::IPrompt& m_prompt;
    wxTextCtrl* m_refused = nullptr;
};
