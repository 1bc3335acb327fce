/*
 * Turns panel-file Windows-1252 text into a wxString through UTF-8, and loads a stored picture
 * through its local path.
 */
#include "PanelText.h"

#include "PanelPath.h"
#include "Windows1252.h"

namespace ZEL {

wxString PanelTextToWx(const std::string& text)
{
    return wxString::FromUTF8(::Windows1252ToUtf8(text));
}

bool LoadPanelPicture(NDib& picture, const std::string& storedPath)
{
    const std::optional<std::string> local = PanelPath::ToLocal(storedPath);
    return local && !local->empty() && picture.Load(*local);
}

}  // namespace ZEL
