#pragma once
// Points of the panel's geometry in wx's type.

#include "NPoint.h"

#include <wx/gdicmn.h>

namespace ZEL {

inline wxPoint ToWx(NPoint point)
{
    return wxPoint(point.x, point.y);
}

}  // namespace ZEL
