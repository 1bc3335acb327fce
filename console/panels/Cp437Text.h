#pragma once
// Text of the controller's own display, in the OEM code page 437 its "Terminal" font drew: box lines,
// shades and accented letters above 0x7F. The lower half is ASCII and stays as it is.

#include <string>
#include <string_view>

namespace ZEL {

std::string Cp437ToUtf8(std::string_view text);

}  // namespace ZEL
