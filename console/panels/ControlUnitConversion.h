#pragma once
// The one way the number kinds (the display and the entry) move values between the controller and the
// operator. Shown values go from the base unit of the item's group, where the status cache keeps them, to
// the unit the user prefers for that group, through the item's percent transform; they are not rounded.
// Entered values go back the same way, then on to the controller's raw value, rounded half away from zero.
// Every field of a command is 32 bits wide: a value that does not fit is refused with a message and nothing
// is sent, so a huge entry never wraps into some other position.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {
class IPrompt;
}

namespace ZEL {

class NController;
class PControllerConfig;

class ControlUnitConversion {
public:
    static constexpr const char* kOutOfRangeText = "The value %s is out of range.";
    static constexpr const char* kCaption = "PanelDeck";

    // From the base unit of the item's group to the preferred unit, not rounded. When the units do not
    // connect the value stays in the base unit.
    static double ToPreferred(const PControllerConfig& config, int item, int index, double baseValue);
    // From the preferred unit to the controller's raw value of the item (the cache's item transform after the
    // unit conversion), rounded half away from zero; nothing when the result does not fit 32 bits or the
    // units do not connect.
    static std::optional<std::int32_t> ToController(NController& controller, int item, int index,
                                                    double preferredValue);
    // The same, held in the 32-bit range (0 when the units do not connect): for a value that was checked
    // when it was entered.
    static std::int32_t ToControllerHeld(NController& controller, int item, int index, double preferredValue);

    // Typed text read as the C library's atof reads it in the "C" locale, whatever the user's locale, but for
    // the decimal mark: a point, or a lone comma where the text has no point.
    static double ReadEnteredNumber(std::string_view text);
    // The text with a lone comma (and no point) turned into the point that the C locale reads.
    static std::string WithDecimalPoint(std::string_view text);
    // Typed text read as atoi reads it; nothing when its whole number does not fit 32 bits (atoi itself
    // would be undefined there).
    static std::optional<std::int32_t> ReadEnteredWholeNumber(std::string_view text);

    // An entered text in the user's units as the controller's raw value of the item. A value that does not
    // fit 32 bits shows "The value <text> is out of range." with the stop icon and gives nothing: the caller
    // sends nothing. Without a controller there is nobody to send to and nothing is shown.
    static std::optional<std::int32_t> EnteredToController(NController* controller, int item, int index,
                                                           std::string_view text, platform::IPrompt& prompt);
    // An entered whole number (a tool or an integer variable), with the same refusal.
    static std::optional<std::int32_t> EnteredWholeNumber(std::string_view text, platform::IPrompt& prompt);

    static void ReportOutOfRange(std::string_view text, platform::IPrompt& prompt);

    // The values an entry of the item takes, in the user's units, lowest first: an axis position the axis's
    // travel once the controller has told it, any other number what the command's 32-bit field holds (beyond
    // that the entry is refused). Nothing when the units do not connect.
    static std::optional<std::pair<double, double>> EntryRange(NController& controller, int item, int index);

private:
    static std::optional<std::int64_t> RawValue(NController& controller, int item, int index, double preferredValue);
};

}  // namespace ZEL
