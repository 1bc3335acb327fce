/*
 * Computes a push button's drawing geometry from its item rectangle: the three bevel polylines,
 * the content area shifted while pushed, and where the caption wraps, clips and is centred.
 * Arrange's content rectangle is the input to the three caption functions, and its push offset is
 * passed to CaptionRect.
 */
#include "ButtonFaceModel.h"

#include <algorithm>

namespace ZEL {

namespace {

constexpr int kCaptionMargin = 3;

// The line along the bottom from x and up the right side, b pixels inside the bottom and right edges.
ButtonFaceModel::BevelLine BottomRight(ButtonFaceModel::Pen pen, const NRect& r, int x, int b)
{
    return {pen, {{x, r.bottom - b}, {r.right - b, r.bottom - b}, {r.right - b, r.top - 1}}};
}

// The line up the left side and along the top, `inset` pixels inside them.
ButtonFaceModel::BevelLine TopLeft(ButtonFaceModel::Pen pen, const NRect& r, int inset)
{
    return {pen, {{r.left + inset, r.bottom - 2 - inset}, {r.left + inset, r.top + inset}, {r.right - 1 - inset, r.top + inset}}};
}

}  // namespace

std::vector<ButtonFaceModel::BevelLine> ButtonFaceModel::Bevel(const NRect& item, bool pushed)
{
    // Pushed swaps the pens so light falls on the bottom-right and two shadow lines sit top-left.
    if (pushed)
        return {BottomRight(Pen::kHighlight, item, item.left, 1), TopLeft(Pen::kDarkShadow, item, 0),
                TopLeft(Pen::kShadow, item, 1)};
    return {BottomRight(Pen::kDarkShadow, item, item.left, 1), BottomRight(Pen::kShadow, item, item.left + 1, 2),
            TopLeft(Pen::kHighlight, item, 0)};
}

ButtonFaceModel::Layout ButtonFaceModel::Arrange(const NRect& item, bool pushed, bool enteredLook)
{
    Layout layout;
    layout.push = pushed ? 1 : 0;
    const int p = layout.push;
    // Insets by 1+p at the top-left and 2-p at the bottom-right, so pushing moves the content one
    // pixel down-right at the same size: item 0,0,50,20 gives 1,1,48,18, pushed 2,2,49,19.
    layout.content = {item.left + p + 1, item.top + p + 1, item.right - (2 - p), item.bottom - (2 - p)};
    if (enteredLook) {
        layout.entered = EnteredFrame::Within(layout.content);
        // The entered frame takes room, so the content shrinks to its inside.
        layout.content = layout.entered->inside;
    }
    return layout;
}

int ButtonFaceModel::CaptionWrapWidth(const NRect& content)
{
    // Three pixels of margin each side, never a negative width.
    return std::max(0, content.Width() - 2 * kCaptionMargin);
}

NRect ButtonFaceModel::CaptionClip(const NRect& content)
{
    return content.Inflated(-kCaptionMargin, -kCaptionMargin);
}

NRect ButtonFaceModel::CaptionRect(const NRect& content, NSize measured, int push)
{
    // Integer halving rounds the centre down: content width 47 and text width 20 give an offset of
    // 13, plus the push.
    const int left = content.left + (content.Width() - measured.width) / 2 + push;
    const int top = content.top + (content.Height() - measured.height) / 2 + push;
    return {left, top, left + measured.width, top + measured.height};
}

}  // namespace ZEL
