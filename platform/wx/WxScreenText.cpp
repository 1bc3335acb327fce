/*
 * Reads bytes as UTF-8, or as Windows-1252 when they are not valid UTF-8, into a wxString.
 */
#include "WxScreenText.h"

#include "Windows1252.h"

namespace platform {

wxString ScreenText(std::string_view text)
{
    return wxString::FromUTF8(Utf8OrWindows1252(text));
}

}  // namespace platform
