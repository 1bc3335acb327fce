#pragma once
// The preview's cursors by interaction mode: pan, rotate, zoom and pick have images of their own; any other mode
// the standard arrow.

#include <wx/cursor.h>

wxCursor PreviewCursor(int interactionMode);
