#pragma once
// Message boxes take Windows-1252 text, while names from the profile and from the screen (folders, user names)
// are UTF-8: this is the text of a question or refusal that quotes them.

#include <string>

namespace ZEL {

// The Windows-1252 form of the text; what that code page cannot hold shows as '?'.
std::string PromptText(const std::string& utf8);

}  // namespace ZEL
