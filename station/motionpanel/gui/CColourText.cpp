/*
 * Shows a label in a chosen colour and runs a given callback on each left click.
 */
#include "CColourText.h"

namespace motionpanel {

CColourText::CColourText(wxWindow* parent, int id, const wxString& label, std::function<void()> onClick)
    : wxGenericStaticText(parent, id, label)
{
    Bind(wxEVT_LEFT_DOWN, [onClick = std::move(onClick)](wxMouseEvent&) { onClick(); });
}

void CColourText::SetColour(int colour)
{
    wxColour shown;
    // SetRGB reads the same 0x00BBGGRR order, so no bytes are swapped.
    shown.SetRGB(static_cast<wxUint32>(colour));
    SetForegroundColour(shown);
    Refresh();
}

}  // namespace motionpanel
