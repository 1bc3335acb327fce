#pragma once
// "Enter A Number": the on-screen keypad of the numeric controls, for touch screens and keyboards. Ten digit
// keys, sign, point and clear over a read-only display; OK hands the entered text back, Cancel nothing. The
// pad's keys (main-row digits, the typed point, F9, Delete, Backspace, Escape, Enter, Tab, Shift+Tab) are
// taken before any control sees them; every other key goes on to the focused control. Being an idle dialog,
// it keeps the controllers polled, so the panels behind it stay live.

#include "NIdleDialog.h"
#include "NKeyPadState.h"

#include <optional>
#include <string>

class wxButton;
class wxKeyEvent;

namespace ZEL {

class NDisplayUnit;

class NKeyPadDlg final : public NIdleDialog {
public:
    static constexpr const char* kTitle = "Enter A Number";

    explicit NKeyPadDlg(wxWindow* parent);

    // wxID_OK or wxID_CANCEL. The hide options are read as it opens.
    int ShowModal() override;

    // Opens at the value (the control's current one); a range not empty follows the title in brackets.
    void Start(const std::string& value, const std::string& range);

    // The pad's text and flags; its hide options are set here before the pad opens.
    NKeyPadState& GetState() { return m_state; }
    const std::string& GetText() const { return m_state.GetText(); }
    NDisplayUnit* GetDisplay() const { return m_display; }

    // What a key does on the pad, nothing for a key that goes on to the focused control.
    static std::optional<NKeyPadCommand> CommandForKey(const wxKeyEvent& event);

private:
    void CreateControls();
    wxButton* AddButton(int id, const char* label);
    void OnCharHook(wxKeyEvent& event);
    void OnButton(wxCommandEvent& event);
    void Execute(const NKeyPadCommand& command);
    void MoveFocus(bool forward);
    void ShowText();

    NKeyPadState m_state;
    NDisplayUnit* m_display = nullptr;
    wxButton* m_signButton = nullptr;
    wxButton* m_pointButton = nullptr;
};

}  // namespace ZEL
