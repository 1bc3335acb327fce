/*
 * Reads a number from a CVarTable within a range and returns it when the table reports kOk. Any
 * other code goes through Refused, which stays silent for a missing name. For every other code it
 * logs the value and the reason, then returns nothing.
 */
#include "ReadMachineValue.h"

#include <fmt/format.h>

namespace {

constexpr std::size_t kShownValueLength = 40;

// Keeps at most 40 characters, shows control and non-ASCII bytes as '?', and adds "..." after a
// longer value, so the log line stays readable.
std::string Shown(std::string_view value)
{
    std::string shown;
    for (unsigned char c : value.substr(0, kShownValueLength))
        shown.push_back(c < 0x20 || c >= 0x7F ? '?' : static_cast<char>(c));
    if (value.size() > kShownValueLength)
        shown += "...";
    return shown;
}

template <typename T>
std::optional<T> Refused(const CVarTable& table, const char* name, int code, T low, T high,
                         const MachineValueLog& log)
{
    if (code == CVarTable::kNoSuchName)
        return std::nullopt;
    // The reason follows the code: out of range names both bounds, kFraction says the value is not
    // whole, and every other code reads as not a number.
    const char* reason = code == CVarTable::kFraction ? "it is not a whole number" : "it is not a number";
    const std::string why = code == CVarTable::kOutOfRange ? fmt::format("it lies outside {} to {}", low, high)
                                                           : std::string(reason);
    if (log)
        log(fmt::format("The machine's {} \"{}\" was refused: {}. Nothing was changed for it.", name,
                        Shown(table.ValueText(name).value_or("")), why));
    return std::nullopt;
}

}  // namespace

std::optional<double> ReadMachineDouble(const CVarTable& table, const char* name, double low, double high,
                                        const MachineValueLog& log)
{
    double value = 0;
    const int code = table.GetDoubleInRange(name, low, high, &value);
    if (code == CVarTable::kOk)
        return value;
    return Refused(table, name, code, low, high, log);
}

std::optional<long> ReadMachineInt(const CVarTable& table, const char* name, long low, long high,
                                   const MachineValueLog& log)
{
    long value = 0;
    const int code = table.GetIntInRange(name, low, high, &value);
    if (code == CVarTable::kOk)
        return value;
    return Refused(table, name, code, low, high, log);
}
