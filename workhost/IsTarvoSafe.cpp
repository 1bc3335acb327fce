/*
 * True when no byte of the text is below 0x20 or equal to 0x7F; empty text passes.
 */
#include "IsTarvoSafe.h"

#include <algorithm>

bool IsTarvoSafe(std::string_view text)
{
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}
