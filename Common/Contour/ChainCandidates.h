#pragma once
// The contours still to be chained, in list order, with an index of their end points: each step takes the
// contour the nearest-next rule picks and turns round every open contour the rule's scan would have turned.

#include "CSlewOptimizer.h"
#include "ChainEndIndex.h"

#include <optional>
#include <vector>

class CContourList;

class ChainCandidates {
public:
    // Takes every contour out of the list. A point's weight is 1 at minY, rising to 2 at minY + height.
    ChainCandidates(CContourList& list, double minY, double height, bool allowReverse);

    bool Empty() const { return m_left == 0; }
    // The contour whose start (or, when reversing is allowed, the end of an open contour) costs least to reach
    // from the point; the first in list order among equal costs, a start before an end.
    std::unique_ptr<CContour> TakeNearest(const CPoint3D& from);

private:
    ContourVector m_contours;
    // Per contour: turned round an odd number of times by the scans so far. A contour is turned only once it is
    // taken, so that a scan touches no contour, only the index (turning round twice changes nothing).
    std::vector<bool> m_turned;
    std::optional<ChainEndIndex> m_index;
    std::size_t m_left = 0;
};
