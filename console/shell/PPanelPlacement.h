#pragma once
// Where a panel frame stands: its placement values in the registry key of one panel of the user's set
// ("Left", "Top", "Right", "Bottom", "Show", "MinLeft", "MinTop"), held so that a part of it stays on the
// screen, and the rectangles a frame gets without a key.

#include "NRect.h"
#include "NSize.h"
#include "PWindowPlacement.h"

namespace ZEL {

class NRegistryKey;

class PPanelPlacement {
public:
    // The stored normal rectangle (default: the upper right of the screen, half its width and a third of its
    // height), normalised and kept on the screen.
    static NRect ReadPlacement(const NRegistryKey& key, NSize screen);
    // At least a tenth of the screen's width and height of the rectangle stays visible: a rectangle larger
    // than the screen is cut to its size, one off to the left or top is brought back to end a tenth inside,
    // one off to the right or bottom to start a tenth before the far edge.
    static NRect KeepOnScreen(const NRect& rect, NSize screen);
    static void WritePlacement(NRegistryKey& key, const PWindowPlacement& placement);

    // A frame without a stored placement: the middle of the screen, half its width and height.
    static NRect DefaultFrameRect(NSize screen);
    // A rectangle of the size centred on the screen.
    static NRect CentredRect(NSize screen, NSize size);
};

}  // namespace ZEL
