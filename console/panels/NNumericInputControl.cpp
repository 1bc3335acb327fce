/*
 * Gives the numeric entry its press behaviour: the keypad asks for a value, and the typed text
 * becomes a 32-bit command value that is sent at once in a message. The message carries the
 * command code, then the index for overrides and variables, then the value. A tool code or an
 * integer variable takes a whole number; anything else is converted from the user's units to the
 * controller's.
 */
#include "NNumericInputControl.h"

#include "ControlUnitConversion.h"
#include "IPanelHost.h"
#include "NCCPMessage.h"
#include "StatusItemTypeTable.h"

namespace ZEL {

namespace {

constexpr int kCurrentToolCode = 18;
constexpr int kFeedOverrideItem = 4;
constexpr int kAnalogOverrideItem = 6;

}  // namespace

std::unique_ptr<NDynamicControl> NNumericInputControl::Build(int kind, const NRect& itemRect)
{
    return std::make_unique<NNumericInputControl>(kind, itemRect);
}

std::unique_ptr<NDynamicControl> NNumericInputControl::Clone() const
{
    return std::make_unique<NNumericInputControl>(*this);
}

bool NNumericInputControl::OnPress()
{
    IPanelHost* panel = GetPanel();
    if (!panel)
        return false;
    // The keypad's title shows the whole-number range or the controller's entry range, matching
    // what CommandValue will accept.
    const std::optional<std::string> text = RunKeyPadAtValue(TakesWholeNumber());
    // Cancel ends here; when the panel closed while the pad was up, this control is gone as well.
    if (!text)
        return false;
    const std::optional<std::int32_t> value = CommandValue(*text);
    // A refused value ends the press with nothing sent.
    if (!value)
        return false;
    NCCPMessage message(GetMessageClass());
    message.PutInt(GetCommandCode());
    if (SendsIndex())
        message.PutInt(GetIndex());
    message.PutInt(*value);
    Send(message);
    return true;
}

std::optional<std::int32_t> NNumericInputControl::CommandValue(const std::string& text) const
{
    IPanelHost& panel = *GetPanel();
    if (TakesWholeNumber())
        return ControlUnitConversion::EnteredWholeNumber(text, panel.GetPrompt());
    return ControlUnitConversion::EnteredToController(GetController(), GetStatusItem(), GetIndex(), text,
                                                      panel.GetPrompt());
}

bool NNumericInputControl::TakesWholeNumber() const
{
    // A variable counts as whole-number only when its status value type is long; a double variable
    // goes through unit conversion.
    return GetCommandCode() == kCurrentToolCode ||
           (IsAppVariable() && GetStatusValueType(GetStatusItem(), GetIndex()) == kValueLong);
}

bool NNumericInputControl::SendsIndex() const
{
    const int item = GetStatusItem();
    return item == kFeedOverrideItem || item == kAnalogOverrideItem || IsAppVariable();
}

}  // namespace ZEL
