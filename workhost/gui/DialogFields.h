#pragma once
// The number fields of WorkHost's option dialogs: shown in the "C" form and read back with the job tools'
// field checks. A field that holds no valid number shows the standard message and takes the focus again.

#include <wx/textctrl.h>

#include <optional>

namespace platform {
class IPrompt;
}

std::optional<double> ReadNumberField(wxTextCtrl& field, platform::IPrompt& prompt);
std::optional<int> ReadIntegerField(wxTextCtrl& field, platform::IPrompt& prompt);
void ShowNumberField(wxTextCtrl& field, double value);
void ShowIntegerField(wxTextCtrl& field, int value);
