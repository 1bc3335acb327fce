#include "PromptText.h"

#include "Windows1252.h"

#include <optional>

namespace ZEL {

std::string PromptText(const std::string& utf8)
{
    if (std::optional<std::string> text = Utf8ToWindows1252(utf8))
        return *text;
    std::string shown;
    for (const char c : utf8)
        shown += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    return shown;
}

}  // namespace ZEL
