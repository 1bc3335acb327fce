#include "NKeyPadDlg.h"

#include "NDisplayUnit.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include <array>

namespace ZEL {

namespace {

constexpr int kKeyGap = 6;
// Large enough for a finger on a touch screen.
const wxSize kKeySize(64, 48);

std::optional<NKeyPadKey> PadKeyOf(const wxKeyEvent& event, int& digit)
{
    const int code = event.GetKeyCode();
    const int modifiers = event.GetModifiers();
    // The decimal mark counts as the character typed, wherever it is on the keyboard: a point or a comma,
    // and the number block's decimal key whether the layout makes it KP_Decimal or KP_Separator.
    if (!event.HasAnyModifiers() && (IsDecimalMarkCharacter(static_cast<int>(event.GetUnicodeKey())) ||
                                     code == WXK_NUMPAD_DECIMAL || code == WXK_NUMPAD_SEPARATOR))
        return NKeyPadKey::kTypedPoint;
    if (code == WXK_TAB && (modifiers == wxMOD_NONE || modifiers == wxMOD_SHIFT))
        return NKeyPadKey::kTab;
    // The other keys count only when pressed alone, as keys of an accelerator table do.
    if (modifiers != wxMOD_NONE)
        return std::nullopt;
    if (code >= '0' && code <= '9') {
        digit = code - '0';
        return NKeyPadKey::kMainRowDigit;
    }
    switch (code) {
    case WXK_F9: return NKeyPadKey::kF9;
    // The number block's Enter and, without Num Lock, its Del are the same keys to the pad.
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE: return NKeyPadKey::kDelete;
    case WXK_BACK: return NKeyPadKey::kBackspace;
    case WXK_ESCAPE: return NKeyPadKey::kEscape;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: return NKeyPadKey::kEnter;
    default: return std::nullopt;
    }
}

}  // namespace

NKeyPadDlg::NKeyPadDlg(wxWindow* parent) : NIdleDialog(parent, kTitle)
{
    CreateControls();
    SetAffirmativeId(kKeyPadOkButtonId);
    // The window's close box cancels as the Cancel button does.
    SetEscapeId(kKeyPadCancelButtonId);
    Bind(wxEVT_CHAR_HOOK, &NKeyPadDlg::OnCharHook, this);
    Bind(wxEVT_BUTTON, &NKeyPadDlg::OnButton, this, kKeyPadFirstDigitButtonId, kKeyPadClearButtonId);
    Bind(wxEVT_BUTTON, &NKeyPadDlg::OnButton, this, kKeyPadOkButtonId);
    Bind(wxEVT_BUTTON, &NKeyPadDlg::OnButton, this, kKeyPadCancelButtonId);
}

wxButton* NKeyPadDlg::AddButton(int id, const char* label)
{
    return new wxButton(this, id, label, wxDefaultPosition, kKeySize);
}

void NKeyPadDlg::CreateControls()
{
    // Made in the order of their ids, which is the order Tab walks.
    m_display = new NDisplayUnit(this, kKeyPadDisplayId);
    std::array<wxButton*, 10> digits{};
    for (int digit = 1; digit <= 9; ++digit)
        digits[digit] = AddButton(kKeyPadFirstDigitButtonId + digit - 1, std::to_string(digit).c_str());
    digits[0] = AddButton(kKeyPadZeroButtonId, "0");
    m_signButton = AddButton(kKeyPadSignButtonId, "+/-");
    m_pointButton = AddButton(kKeyPadPointButtonId, ".");
    wxButton* clear = AddButton(kKeyPadClearButtonId, "Clear");
    wxButton* ok = AddButton(kKeyPadOkButtonId, "OK");
    wxButton* cancel = AddButton(kKeyPadCancelButtonId, "Cancel");

    // A calculator's block: 7 8 9 on top, 0 with sign and point at the bottom.
    auto* keys = new wxGridSizer(4, 3, kKeyGap, kKeyGap);
    for (int digit : {7, 8, 9, 4, 5, 6, 1, 2, 3})
        keys->Add(digits[digit], 0, wxEXPAND);
    keys->Add(digits[0], 0, wxEXPAND);
    keys->Add(m_signButton, 0, wxEXPAND);
    keys->Add(m_pointButton, 0, wxEXPAND);

    auto* commands = new wxBoxSizer(wxVERTICAL);
    commands->Add(clear, 0, wxEXPAND);
    commands->AddStretchSpacer();
    commands->Add(ok, 0, wxEXPAND | wxBOTTOM, kKeyGap);
    commands->Add(cancel, 0, wxEXPAND);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(keys, 0, wxRIGHT, 2 * kKeyGap);
    row->Add(commands, 0, wxEXPAND);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_display, 0, wxEXPAND | wxALL, 2 * kKeyGap);
    column->Add(row, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 2 * kKeyGap);
    SetSizerAndFit(column);
}

void NKeyPadDlg::Start(const std::string& value, const std::string& range)
{
    m_state.Start(value);
    SetTitle(range.empty() ? wxString(kTitle) : wxString::Format("%s (%s)", kTitle, wxString::FromUTF8(range)));
    ShowText();
}

int NKeyPadDlg::ShowModal()
{
    m_pointButton->Show(!m_state.m_hidePointKey);
    m_signButton->Show(!m_state.m_hideSignKey);
    Layout();
    ShowText();
    return NIdleDialog::ShowModal();
}

std::optional<NKeyPadCommand> NKeyPadDlg::CommandForKey(const wxKeyEvent& event)
{
    int digit = 0;
    const std::optional<NKeyPadKey> key = PadKeyOf(event, digit);
    if (!key)
        return std::nullopt;
    return KeyPadCommandForKey(*key, digit, event.GetModifiers() == wxMOD_SHIFT);
}

void NKeyPadDlg::OnCharHook(wxKeyEvent& event)
{
    const std::optional<NKeyPadCommand> command = CommandForKey(event);
    if (!command) {
        event.Skip();  // on to the focused control
        return;
    }
    Execute(*command);
}

void NKeyPadDlg::OnButton(wxCommandEvent& event)
{
    if (const std::optional<NKeyPadCommand> command = KeyPadCommandForButton(event.GetId()))
        Execute(*command);
}

void NKeyPadDlg::Execute(const NKeyPadCommand& command)
{
    switch (command.action) {
    case NKeyPadAction::kOk:
    case NKeyPadAction::kCancel:
        if (IsModal())
            EndModal(command.action == NKeyPadAction::kOk ? wxID_OK : wxID_CANCEL);
        return;
    case NKeyPadAction::kNextControl:
    case NKeyPadAction::kPreviousControl:
        MoveFocus(command.action == NKeyPadAction::kNextControl);
        return;
    default:
        m_state.Apply(command);
        ShowText();
        return;
    }
}

void NKeyPadDlg::MoveFocus(bool forward)
{
    const int flags = forward ? wxNavigationKeyEvent::IsForward : wxNavigationKeyEvent::IsBackward;
    wxWindow* focus = FindFocus();
    if (focus && focus != this && IsDescendant(focus))
        focus->Navigate(flags);
    else
        NavigateIn(flags);
}

void NKeyPadDlg::ShowText()
{
    m_display->ChangeValue(wxString::FromUTF8(m_state.GetText()));
}

}  // namespace ZEL
