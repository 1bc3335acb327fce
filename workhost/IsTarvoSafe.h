#pragma once
// Whether a text may go into one Tarvo line for the machine: a byte below 0x20 or 0x7F (a line feed in a
// Linux file name, say) would end the line early and let the rest be read as further commands.

#include <string_view>

bool IsTarvoSafe(std::string_view text);
