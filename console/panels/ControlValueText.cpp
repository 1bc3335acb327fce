#include "ControlValueText.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ZEL {

std::string FormatSignedValue(long value)
{
    return fmt::format("{}", value);
}

std::string FormatUnsignedValue(long value)
{
    return fmt::format("{}", static_cast<std::uint32_t>(value));
}

std::string FormatFixedValue(double value, int precision)
{
    // fmt formats without the locale, exactly as printf does in the "C" locale.
    return fmt::format("{:.{}f}", value, precision < 0 ? 6 : precision);
}

std::string FormatJobTime(double seconds)
{
    constexpr double kLowest = std::numeric_limits<int>::min();
    constexpr double kHighest = std::numeric_limits<int>::max();
    double rounded = std::round(seconds); // half away from zero
    if (std::isnan(rounded))
        rounded = 0;
    const int whole = static_cast<int>(std::clamp(rounded, kLowest, kHighest));
    // The C expressions as written, so a negative time shows as C would show it.
    return fmt::format("{}:{:02}:{:02}", whole / 3600, whole / 60 % 60, whole % 60);
}

} // namespace ZEL
