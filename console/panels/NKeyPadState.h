#pragma once
// The numeric keypad without its window: the entered text and its flags, the rules of each key, and which
// keyboard keys the pad takes. The pad's dialog shows the text after every action and hands it back on OK;
// the caller turns it into a number.

#include <optional>
#include <string>

namespace ZEL {

// What a pad button or accelerator does.
enum class NKeyPadAction { kDigit, kSign, kPoint, kClear, kDeleteLast, kCancel, kOk, kNextControl, kPreviousControl };

// The keyboard keys the pad looks at, as the window layer names them; every other key is kOther and goes on
// to the focused control.
enum class NKeyPadKey { kMainRowDigit, kTypedPoint, kF9, kDelete, kBackspace, kEscape, kEnter, kTab, kOther };

struct NKeyPadCommand {
    NKeyPadAction action = NKeyPadAction::kClear;
    int digit = 0; // for kDigit only
    int buttonId = 0; // the pad's button for this action, 0 where there is none
    int acceleratorId = 0;
};

// Dialog control ids.
inline constexpr int kKeyPadDisplayId = 1088;
inline constexpr int kKeyPadFirstDigitButtonId = 1089; // "1"; "9" is 1097
inline constexpr int kKeyPadZeroButtonId = 1098;
inline constexpr int kKeyPadSignButtonId = 1099;
inline constexpr int kKeyPadPointButtonId = 1100;
inline constexpr int kKeyPadClearButtonId = 1101;
inline constexpr int kKeyPadOkButtonId = 1;
inline constexpr int kKeyPadCancelButtonId = 2;

// Whether a typed character is a decimal mark: the point, or the comma of a German keyboard (its number
// block's decimal key types one as well). Both give the pad's point, which is what the pad hands back.
bool IsDecimalMarkCharacter(int character);

// The pad's key table. `digit` is read for kMainRowDigit only; `shift` matters for Tab only. Keys outside the
// table (the number block's digits among them) give nothing.
std::optional<NKeyPadCommand> KeyPadCommandForKey(NKeyPadKey key, int digit = 0, bool shift = false);
// The command of a pad button id, or nothing for an id that is no pad button.
std::optional<NKeyPadCommand> KeyPadCommandForButton(int buttonId);

class NKeyPadState {
public:
    // Typing stops at this length, a leading '-' included; a sign added afterwards makes it one longer.
    static constexpr std::size_t kMaxTypedLength = 13;

    void PressDigit(int digit);
    void PressPoint();
    void PressSign();
    void Clear();
    void DeleteLast();
    // Opens the pad at a value (the control's current one): shown, and replaced by the first digit or point
    // typed, or edited after a Backspace. A text that is no number the pad could have typed opens it at "0".
    void Start(const std::string& value);
    static bool IsPadNumber(const std::string& text);
    // Digit, sign, point, clear and delete-last; the dialog handles OK, Cancel and focus moves itself.
    void Apply(const NKeyPadCommand& command);

    const std::string& GetText() const { return m_text; }
    bool IsPositive() const { return m_positive; }
    bool HasPoint() const { return m_hasPoint; }
    bool IsFresh() const { return m_fresh; }

    // Options the pad's window reads when it opens; the numeric controls leave both off.
    bool m_hidePointKey = false;
    bool m_hideSignKey = false;

private:
    std::string m_text = "0";
    bool m_positive = true;
    bool m_hasPoint = false;
    bool m_fresh = true;
};

} // namespace ZEL
