#pragma once
// The size of the screen the panel windows are placed on.

#include "NSize.h"

#include <wx/gdicmn.h>

namespace ZEL {

inline NSize DisplaySize()
{
    const wxSize size = wxGetDisplaySize();
    return {size.x, size.y};
}

}  // namespace ZEL
