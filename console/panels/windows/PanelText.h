#pragma once
// Text and pictures of panel files on the screen: Windows-1252 text as a wxString, a stored picture path loaded
// into a holder through the one path conversion.

#include "NDib.h"

#include <wx/string.h>

#include <string>

namespace ZEL {

wxString PanelTextToWx(const std::string& text);
// Loads the stored path's file; false, with the holder as it was, when the path has no local file or the file
// cannot be opened (NDib's own results otherwise).
bool LoadPanelPicture(NDib& picture, const std::string& storedPath);

}  // namespace ZEL
