#pragma once
// A text of the programs' own (UTF-8) or of a file, setting or record written on Windows (Windows-1252), as
// the screen shows it: valid UTF-8 is taken as UTF-8, anything else as its Windows-1252 reading, so that no
// text shows blank or garbled because of where it came from.

#include <wx/string.h>

#include <string_view>

namespace platform {

wxString ScreenText(std::string_view text);

}  // namespace platform
