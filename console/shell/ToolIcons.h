#pragma once
// The pictures of the main window's tools, drawn in code: a 16 x 16 picture on a transparent ground for every
// command of the Standard, Controls and Alignment bars, so that the bars look alike on every desktop whatever
// its icon theme holds.

#include <wx/bitmap.h>

namespace ZEL {

class ToolIcons {
public:
    static constexpr int kSize = 16;

    // The command's picture; an invalid bitmap for a command that has none.
    static wxBitmap For(int commandId);
};

}  // namespace ZEL
