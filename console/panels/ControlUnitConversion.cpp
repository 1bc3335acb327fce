/*
 * Converts numbers between the base unit the status cache keeps, the user's preferred unit and the
 * controller's raw 32-bit value, and reads typed entries. Shown values go through ToPreferred. An
 * entered value goes from text through ReadEnteredNumber to RawValue, which composes the inverse
 * percent conversion with the cache's item transform. ToController or ToControllerHeld then
 * narrows that result to 32 bits. Each NUnitException is caught here and turned into the base
 * value, nothing, or 0. EnteredToController and EnteredWholeNumber add the out-of-range message
 * box.
 */
#include "ControlUnitConversion.h"

#include "IPrompt.h"
#include "NController.h"
#include "NUnitException.h"
#include "NUnitTable.h"
#include "NumberText.h"
#include "PStatusCache.h"
#include "PUnitConversion.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZEL {

namespace {

// True for -2147483648 through 2147483647 inclusive.
bool FitsInt32(std::int64_t value)
{
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

// The six characters isspace accepts in the C locale, so the skipped blanks match atoi's whatever
// the user's locale.
bool IsCBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// What atoi reads of the text: leading blanks, an optional sign and the digits that follow.
std::string_view WholeNumberPrefix(std::string_view text)
{
    // For "  -42abc" the prefix is "  -42"; for " +" it is " +", which atof reads as 0.
    std::size_t end = 0;
    while (end < text.size() && IsCBlank(text[end]))
        ++end;
    if (end < text.size() && (text[end] == '+' || text[end] == '-'))
        ++end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    return text.substr(0, end);
}

}  // namespace

double ControlUnitConversion::ToPreferred(const PControllerConfig& config, int item, int index, double baseValue)
{
    try {
        // Any NUnitException from looking up, building or applying the conversion leaves the value
        // in the base unit, so a display still shows a number.
        const int baseUnit = GroupBaseUnit(config.GetUnitGroup(item, index));
        return PUnitConversion::Build(baseUnit, NUnitTable::kPreferredUnitOfOther,
                                      config.GetPercentTransform(item, index))
            .Apply(baseValue);
    } catch (const NUnitException&) {
        return baseValue;
    }
}

std::optional<std::int64_t> ControlUnitConversion::RawValue(NController& controller, int item, int index,
                                                            double preferredValue)
{
    const PControllerConfig& config = controller.GetConfig();
    try {
        const int baseUnit = GroupBaseUnit(config.GetUnitGroup(item, index));
        // A preferred unit of another group (percent of an axis's velocity) comes back through the percent
        // transform backwards: forwards it would take the percentage for a velocity a second time.
        const PUnitConversion toBase =
            PUnitConversion::Build(NUnitTable::kPreferredUnitOfOther, baseUnit,
                                   PUnitConversion::Inverse(config.GetPercentTransform(item, index)));
        // The unit conversion to base comes first, then the item transform to the raw value. The
        // result is 64 bits, so the callers can check the 32-bit range.
        return PUnitConversion::ComposeConversions(toBase, controller.GetStatusCache().GetItemTransform(item, index))
            .ApplyRounded(preferredValue);
    } catch (const NUnitException&) {
        // Nothing here makes ToController refuse and ToControllerHeld give 0.
        return std::nullopt;
    }
}

std::optional<std::int32_t> ControlUnitConversion::ToController(NController& controller, int item, int index,
                                                                double preferredValue)
{
    const auto raw = RawValue(controller, item, index, preferredValue);
    // A unit failure and a result outside 32 bits both give nothing; the caller cannot tell them
    // apart.
    if (!raw || !FitsInt32(*raw))
        return std::nullopt;
    return static_cast<std::int32_t>(*raw);
}

std::int32_t ControlUnitConversion::ToControllerHeld(NController& controller, int item, int index,
                                                     double preferredValue)
{
    const auto raw = RawValue(controller, item, index, preferredValue);
    if (!raw)
        return 0;
    // A raw 3000000000 becomes 2147483647 instead of wrapping to a negative position.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(*raw, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::string ControlUnitConversion::WithDecimalPoint(std::string_view text)
{
    // A German keyboard types "12,5": with no point in the text, its one comma is the decimal mark. Read as
    // atof reads it, the comma would end the number at 12 without a word.
    std::string number(text);
    // Only a text with exactly one comma and no point changes: "12,5" becomes "12.5". "1,234,5"
    // and "1.234,5" stay as typed, so atof stops at their first comma.
    const std::size_t comma = number.find(',');
    if (comma != std::string::npos && number.find(',', comma + 1) == std::string::npos &&
        number.find('.') == std::string::npos)
        number[comma] = '.';
    return number;
}

double ControlUnitConversion::ReadEnteredNumber(std::string_view text)
{
    return ParseDoubleLikeAtof(WithDecimalPoint(text));
}

std::optional<std::int32_t> ControlUnitConversion::ReadEnteredWholeNumber(std::string_view text)
{
    // The digits as a double are exact well beyond 32 bits, so they tell whether atoi's value would fit.
    const double whole = ParseDoubleLikeAtof(WholeNumberPrefix(text));
    // Only atoi's prefix is range-checked: "5000000000x" is refused, while "12.7" passes and reads
    // as 12.
    if (!(whole >= std::numeric_limits<std::int32_t>::min() && whole <= std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    // The text is read again as an int once the range is known, so the value is exactly what atoi
    // gives.
    return ParseIntLikeAtoi(text);
}

std::optional<std::int32_t> ControlUnitConversion::EnteredToController(NController* controller, int item, int index,
                                                                       std::string_view text,
                                                                       platform::IPrompt& prompt)
{
    // No message without a controller, unlike a value out of range.
    if (!controller)
        return std::nullopt;
    // The entry is read with the comma rule; a unit failure and an overflow both end in the same
    // message.
    auto raw = ToController(*controller, item, index, ReadEnteredNumber(text));
    if (!raw)
        ReportOutOfRange(text, prompt);
    return raw;
}

std::optional<std::int32_t> ControlUnitConversion::EnteredWholeNumber(std::string_view text, platform::IPrompt& prompt)
{
    auto value = ReadEnteredWholeNumber(text);
    if (!value)
        ReportOutOfRange(text, prompt);
    return value;
}

std::optional<std::pair<double, double>> ControlUnitConversion::EntryRange(NController& controller, int item,
                                                                          int index)
{
    // Status items 1 and 2 are the actual and commanded positions, as in their records in the type
    // catalogue.
    constexpr int kActualPosition = 1;
    constexpr int kCommandedPosition = 2;
    const PControllerConfig& config = controller.GetConfig();
    // Conversion can reverse the order (a negative factor), so the pair is sorted only after both
    // ends are converted.
    const auto ordered = [&](double baseA, double baseB) {
        const double a = ToPreferred(config, item, index, baseA);
        const double b = ToPreferred(config, item, index, baseB);
        return std::pair{std::min(a, b), std::max(a, b)};
    };
    const auto& axes = config.Axes();
    // The axis travel is used only when the index names a configured axis and high exceeds low. A
    // travel not yet told (low = high = 0) falls through to the 32-bit range.
    if ((item == kActualPosition || item == kCommandedPosition) && index >= 0 &&
        static_cast<std::size_t>(index) < axes.size() && axes[index].high > axes[index].low)
        return ordered(axes[index].low, axes[index].high);
    try {
        // The inverse item transform takes the raw field's limits back to base units, and ordered
        // then takes them on to the preferred unit.
        const PUnitConversion toBase =
            PUnitConversion::Inverse(controller.GetStatusCache().GetItemTransform(item, index));
        const auto range = ordered(toBase.Apply(std::numeric_limits<std::int32_t>::min()),
                                   toBase.Apply(std::numeric_limits<std::int32_t>::max()));
        // A transform that yields infinity or NaN at either limit gives no range rather than an
        // unbounded one.
        if (!std::isfinite(range.first) || !std::isfinite(range.second))
            return std::nullopt;
        return range;
    } catch (const NUnitException&) {
        return std::nullopt;
    }
}

void ControlUnitConversion::ReportOutOfRange(std::string_view text, platform::IPrompt& prompt)
{
    // The message shows the text as typed, before the comma rule; copying it into a std::string
    // gives sprintf a terminated string.
    prompt.MessageBox(fmt::sprintf(kOutOfRangeText, std::string(text)), kCaption,
                      platform::MB_OK | platform::MB_ICONSTOP);
}

}  // namespace ZEL
