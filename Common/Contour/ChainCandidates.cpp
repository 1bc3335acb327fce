#include "ChainCandidates.h"

#include "CContour.h"
#include "CContourList.h"

#include <limits>
#include <utility>

namespace {
// Below this many entries taken-out ones are left in place; compacting would cost more than scanning them.
constexpr std::size_t kSmallestCompaction = 64;
}  // namespace

ChainCandidates::ChainCandidates(CContourList& list, double minY, double height)
{
    while (auto contour = list.RemoveHead()) {
        const CPoint3D& s = contour->StartPoint();
        const CPoint3D& e = contour->EndPoint();
        startX.push_back(s.x);
        startY.push_back(s.y);
        startWeight.push_back((s.y - minY) / height + 1.0);
        endX.push_back(e.x);
        endY.push_back(e.y);
        endWeight.push_back((e.y - minY) / height + 1.0);
        open.push_back(!contour->IsClosed());
        contours.push_back(std::move(contour));
    }
}

void ChainCandidates::Reverse(std::size_t i)
{
    contours[i]->Reverse();
    std::swap(startX[i], endX[i]);
    std::swap(startY[i], endY[i]);
    std::swap(startWeight[i], endWeight[i]);
}

std::unique_ptr<CContour> ChainCandidates::Take(std::size_t i)
{
    startX[i] = startY[i] = endX[i] = endY[i] = std::numeric_limits<double>::quiet_NaN();
    ++taken;
    std::unique_ptr<CContour> contour = std::move(contours[i]);
    while (firstAlive < contours.size() && !contours[firstAlive])
        ++firstAlive;
    if (taken * 2 > contours.size() && contours.size() > kSmallestCompaction)
        Compact();
    return contour;
}

void ChainCandidates::Compact()
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < contours.size(); ++i) {
        if (!contours[i])
            continue;
        contours[kept] = std::move(contours[i]);
        startX[kept] = startX[i];
        startY[kept] = startY[i];
        startWeight[kept] = startWeight[i];
        endX[kept] = endX[i];
        endY[kept] = endY[i];
        endWeight[kept] = endWeight[i];
        open[kept] = open[i];
        ++kept;
    }
    for (auto* column : {&startX, &startY, &startWeight, &endX, &endY, &endWeight})
        column->resize(kept);
    contours.resize(kept);
    open.resize(kept);
    taken = 0;
    firstAlive = 0;
}
