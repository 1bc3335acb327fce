#pragma once
// Where a command button draws: its 3-D frame, the content rectangle (one pixel further down and right when
// pushed), the entered frame inside it, and the caption, wrapped to the content less 3 pixels a side and
// centred on it.

#include "EnteredFrame.h"
#include "NRect.h"
#include "NSize.h"

#include <optional>
#include <vector>

namespace ZEL {

class ButtonFaceModel {
public:
    enum class Pen { kHighlight, kDarkShadow, kShadow };

    // A polyline drawn with one of the 3-D pens; as with the classic line drawing, its last point is not drawn.
    struct BevelLine {
        Pen pen = Pen::kHighlight;
        std::vector<NPoint> points;
        friend bool operator==(const BevelLine&, const BevelLine&) = default;
    };

    struct Layout {
        int push = 0;                         // 1 when drawn pushed
        std::optional<EnteredFrame> entered;  // with the entered look
        NRect content;                        // picture and caption go here (inside the entered frame, if any)
    };

    // The frame's lines in drawing order.
    static std::vector<BevelLine> Bevel(const NRect& item, bool pushed);
    static Layout Arrange(const NRect& item, bool pushed, bool enteredLook);

    // The width a caption is wrapped to when measured, and the rectangle its output is clipped to.
    static int CaptionWrapWidth(const NRect& content);
    static NRect CaptionClip(const NRect& content);
    // The measured caption centred on the content, then moved by the push (the content itself has already
    // moved by it).
    static NRect CaptionRect(const NRect& content, NSize measured, int push);
};

}  // namespace ZEL
