/*
 * Maps keyboard keys and pad buttons to commands, and keeps the pad's text together with its sign,
 * point and fresh flags. The dialog looks up a key or button, passes the command to Apply and
 * shows GetText. Start sets the fresh flag, which lets the first digit or point typed replace the
 * opening value.
 */
#include "NKeyPadState.h"

#include <array>

namespace ZEL {

namespace {

constexpr int kFirstDigitAcceleratorId = 32883; // "1"; "9" is 32891
constexpr int kZeroAcceleratorId = 32892;
constexpr int kPointAcceleratorId = 32893;
constexpr int kSignAcceleratorId = 32896;
constexpr int kCancelAcceleratorId = 32897;
constexpr int kClearAcceleratorId = 32898;
constexpr int kDeleteLastAcceleratorId = 32899;
constexpr int kOkAcceleratorId = 32900;
constexpr int kNextControlAcceleratorId = 32901;
constexpr int kPreviousControlAcceleratorId = 32902;

// Zero is handled apart because its button and accelerator ids come after those of nine. Digit 3,
// for example, gives button 1089 + 2 = 1091 and accelerator 32883 + 2 = 32885.
NKeyPadCommand DigitCommand(int digit)
{
    if (digit == 0)
        return {NKeyPadAction::kDigit, 0, kKeyPadZeroButtonId, kZeroAcceleratorId};
    return {NKeyPadAction::kDigit, digit, kKeyPadFirstDigitButtonId + digit - 1, kFirstDigitAcceleratorId + digit - 1};
}

// The order of entries matters: KeyPadCommandForKey picks them by index (0 sign, 1 point, 2 clear,
// 3 cancel), and KeyPadCommandForButton searches here for the buttons not handled before the loop.
const std::array<NKeyPadCommand, 4> kButtonOnlyCommands = {{
    {NKeyPadAction::kSign, 0, kKeyPadSignButtonId, kSignAcceleratorId},
    {NKeyPadAction::kPoint, 0, kKeyPadPointButtonId, kPointAcceleratorId},
    {NKeyPadAction::kClear, 0, kKeyPadClearButtonId, kClearAcceleratorId},
    {NKeyPadAction::kCancel, 0, kKeyPadCancelButtonId, kCancelAcceleratorId},
}};

} // namespace

bool IsDecimalMarkCharacter(int character)
{
    return character == '.' || character == ',';
}

std::optional<NKeyPadCommand> KeyPadCommandForKey(NKeyPadKey key, int digit, bool shift)
{
    switch (key) {
    case NKeyPadKey::kMainRowDigit:
        if (digit < 0 || digit > 9)
            return std::nullopt;
        return DigitCommand(digit);
    case NKeyPadKey::kTypedPoint:
        return kButtonOnlyCommands[1];
    case NKeyPadKey::kF9:
        return kButtonOnlyCommands[0];
    case NKeyPadKey::kDelete:
        return kButtonOnlyCommands[2];
    case NKeyPadKey::kBackspace:
        // Backspace has no pad button, so its buttonId is 0 and KeyPadCommandForButton never
        // yields this command.
        return NKeyPadCommand{NKeyPadAction::kDeleteLast, 0, 0, kDeleteLastAcceleratorId};
    case NKeyPadKey::kEscape:
        return kButtonOnlyCommands[3];
    case NKeyPadKey::kEnter:
        return NKeyPadCommand{NKeyPadAction::kOk, 0, kKeyPadOkButtonId, kOkAcceleratorId};
    case NKeyPadKey::kTab:
        if (shift)
            return NKeyPadCommand{NKeyPadAction::kPreviousControl, 0, 0, kPreviousControlAcceleratorId};
        return NKeyPadCommand{NKeyPadAction::kNextControl, 0, 0, kNextControlAcceleratorId};
    case NKeyPadKey::kOther:
        break;
    }
    return std::nullopt;
}

std::optional<NKeyPadCommand> KeyPadCommandForButton(int buttonId)
{
    if (buttonId == kKeyPadZeroButtonId)
        return DigitCommand(0);
    // Ids 1089 to 1097 are the buttons one to nine. For example, 1093 gives digit 1093 - 1089 + 1
    // = 5.
    if (buttonId >= kKeyPadFirstDigitButtonId && buttonId < kKeyPadFirstDigitButtonId + 9)
        return DigitCommand(buttonId - kKeyPadFirstDigitButtonId + 1);
    // The OK button takes the same command as Enter, so the button and the key act alike.
    if (buttonId == kKeyPadOkButtonId)
        return KeyPadCommandForKey(NKeyPadKey::kEnter);
    for (const NKeyPadCommand& command : kButtonOnlyCommands)
        if (command.buttonId == buttonId)
            return command;
    return std::nullopt;
}

void NKeyPadState::PressDigit(int digit)
{
    if (digit < 0 || digit > 9)
        return;
    const char character = static_cast<char>('0' + digit);
    // While fresh, the opening value is still shown. Opened at "-2.5", typing 7 leaves "7",
    // positive and without a point.
    if (m_fresh) {
        // A new number in place of the one the pad opened with, with that number's sign and point gone.
        m_text.assign(1, character);
        m_positive = true;
        m_hasPoint = false;
        m_fresh = false;
    } else if (m_text.size() < kMaxTypedLength) {
        m_text += character;
    }
}

void NKeyPadState::PressPoint()
{
    // A point typed first starts "0." rather than a bare point, which IsPadNumber would reject.
    if (m_fresh) {
        m_text = "0.";
        m_positive = true;
        m_hasPoint = true;
        m_fresh = false;
        return;
    }
    if (m_hasPoint || m_text.empty())
        return;
    if (m_text.size() < kMaxTypedLength)
        m_text += '.';
    m_hasPoint = true;
}

void NKeyPadState::PressSign()
{
    // Zero and numbers below one are not negated.
    if (m_text.empty() || m_text.front() == '0')
        return;
    // The flag and the leading '-' are kept in step: the flag flips and the minus is added or
    // removed to match, so "12" becomes "-12" and then "12" again.
    m_positive = !m_positive;
    if (!m_positive) {
        if (m_text.front() != '-')
            m_text.insert(m_text.begin(), '-');
    } else if (m_text.front() == '-') {
        m_text.erase(m_text.begin());
    }
}

void NKeyPadState::Clear()
{
    // Clear leaves the pad fresh, so the next digit replaces the "0" instead of giving "05".
    m_text = "0";
    m_positive = true;
    m_hasPoint = false;
    m_fresh = true;
}

void NKeyPadState::DeleteLast()
{
    if (m_text.empty())
        return;
    // The flags decide, not the characters: what would be left is a bare sign or point, so start over.
    const std::size_t length = m_text.size();
    // For example, "-5" (length 2, negative) and "-0." (length 3, point, negative) clear to "0",
    // while "12" becomes "1".
    const bool clears = length == 1 || (length == 2 && (m_hasPoint || !m_positive))
                        || (length == 3 && m_hasPoint && !m_positive);
    if (clears) {
        Clear();
        return;
    }
    m_text.pop_back(); // a removed point leaves has-point set until Clear
    m_fresh = false;   // the operator edits the number the pad opened with
}

void NKeyPadState::Start(const std::string& value)
{
    // Clearing first means a rejected value leaves the pad at "0". In either case the fresh flag
    // is set.
    Clear();
    if (!IsPadNumber(value))
        return;
    m_text = value;
    m_positive = value.front() != '-';
    m_hasPoint = value.find('.') != std::string::npos;
}

bool NKeyPadState::IsPadNumber(const std::string& text)
{
    // sign is the offset of the first digit: 1 after a leading '-', else 0. So "-12.5" passes,
    // with one point and a digit at index 1, while "-", ".5" and "1.2.3" fail.
    const std::size_t sign = !text.empty() && text.front() == '-' ? 1 : 0;
    if (text.size() <= sign || text.size() > kMaxTypedLength + 1)
        return false;
    int points = 0;
    for (std::size_t i = sign; i < text.size(); ++i) {
        if (text[i] == '.')
            ++points;
        else if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return points <= 1 && text[sign] != '.';
}

void NKeyPadState::Apply(const NKeyPadCommand& command)
{
    // Only the editing actions change the state here; Cancel, OK and the focus moves fall to
    // default and do nothing.
    switch (command.action) {
    case NKeyPadAction::kDigit:
        PressDigit(command.digit);
        break;
    case NKeyPadAction::kSign:
        PressSign();
        break;
    case NKeyPadAction::kPoint:
        PressPoint();
        break;
    case NKeyPadAction::kClear:
        Clear();
        break;
    case NKeyPadAction::kDeleteLast:
        DeleteLast();
        break;
    default:
        break;
    }
}

} // namespace ZEL
