#pragma once
// Texts of a drawing as the project file writes them: Windows-1252. Drawings of R2007 and later store UTF-8;
// older ones store their code page's bytes and write other characters as \U+XXXX escapes.

#include <string>
#include <string_view>

namespace cadlite {

// A name of the drawing in Windows-1252; utf8 for drawings of R2007 and later. Characters that Windows-1252
// lacks become '?'.
std::string DrawingTextTo1252(std::string_view text, bool utf8);

}  // namespace cadlite
