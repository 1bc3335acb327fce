/*
 * Copies and transforms a machining operation by applying each step to every contour it owns.
 * Clone deep-copies the five contours but copies only the tool and marker pointers, so the copy
 * and the original share them. ForEachContour visits the contours in a fixed order and skips null
 * ones, so Rotate, Translate and Scale touch only the contours that are present.
 */
#include "CContourOperation.h"

#include "CContour.h"

CContourOperation::CContourOperation() = default;
CContourOperation::~CContourOperation() = default;

namespace {
std::unique_ptr<CContour> CopyOf(const std::unique_ptr<CContour>& contour)
{
    return contour ? std::make_unique<CContour>(*contour) : nullptr;
}
}  // namespace

std::unique_ptr<CContourOperation> CContourOperation::Clone() const
{
    auto copy = std::make_unique<CContourOperation>();
    copy->tool = tool;
    copy->leadIn = CopyOf(leadIn);
    copy->second = CopyOf(second);
    copy->path = CopyOf(path);
    copy->further = CopyOf(further);
    copy->leadOut = CopyOf(leadOut);
    copy->marker = marker;
    copy->intField = intField;
    copy->passCount = passCount;
    copy->step = step;
    copy->flag1 = flag1;
    copy->flag2 = flag2;
    copy->compensationSide = compensationSide;
    return copy;
}

template <typename Action> void CContourOperation::ForEachContour(Action action)
{
    for (auto* contour : {&leadIn, &second, &path, &further, &leadOut}) {
        if (*contour)
            action(**contour);
    }
}

void CContourOperation::Rotate(double sine, double cosine, double cx, double cy)
{
    ForEachContour([&](CContour& c) { c.Rotate(sine, cosine, cx, cy); });
}

void CContourOperation::Translate(double dx, double dy, double dz)
{
    ForEachContour([&](CContour& c) { c.Translate(dx, dy, dz); });
}

void CContourOperation::Scale(double sx, double sy, double sz)
{
    ForEachContour([&](CContour& c) { c.Scale(sx, sy, sz); });
}

void CContourOperation::Reverse()
{
    // Any lead-in, second or lead-out contour, any marker or any compensation side leaves the
    // operation as it is; the further contour is never checked and never reversed.
    if (path && !leadIn && !second && !leadOut && !marker && compensationSide == 0)
        path->Reverse();
}
