#pragma once
// The cursor of a drag that will copy the dragged items: an arrow with a plus sign.

#include <wx/cursor.h>

namespace ZEL {

wxCursor CreateCopyCursor();

}  // namespace ZEL
