#pragma once
// Colours of the control windows: panel-file colours and the system colours they use.

#include "ColourRef.h"

#include <wx/colour.h>
#include <wx/settings.h>

namespace ZEL {

inline wxColour ToWxColour(ColourRef colour)
{
    return wxColour(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

inline wxColour SystemColour(wxSystemColour which)
{
    return wxSystemSettings::GetColour(which);
}

}  // namespace ZEL
