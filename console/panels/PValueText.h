#pragma once
// How the panel text store and the settings memento turn typed values into text and back. Numbers follow the
// C library's rules in the "C" locale whatever the user's locale; "long" and rectangle fields are 32-bit as on
// Windows, and a number beyond that range saturates.

#include "NRect.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ZEL {

class PValueText {
public:
    static std::string FromBool(bool value);  // "true" or "false"
    static bool ToBool(std::string_view text);  // "true" anywhere in the text, case-sensitive

    static std::string FromDouble(double value);  // printf "%f"
    static double ToDouble(std::string_view text);  // atof

    static std::string FromLong(std::int32_t value);  // printf "%ld"
    static std::int32_t ToLong(std::string_view text);  // atol, saturated

    // Every line break of the text (CR LF, a lone CR, a lone LF) becomes one '|', so that a value never
    // splits its line; reading turns each '|' into CR LF.
    static std::string FromMultiLineText(std::string_view text);
    static std::string ToMultiLineText(std::string_view text);

    // "RECT(%ld,%ld,%ld,%ld)" with left, top, right, bottom; reading scans the same pattern as sscanf does
    // and leaves 0 in every field from the first one that does not match.
    static std::string FromRect(const NRect& rect);
    static NRect ToRect(std::string_view text);
};

}  // namespace ZEL
