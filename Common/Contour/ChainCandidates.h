#pragma once
// The contours still to be chained, in list order, with their end points and the height weights of the
// chaining cost held in flat arrays: the chaining scans them once per contour taken, so the scan must not
// chase pointers. A contour taken out is marked by NaN coordinates (whose cost never wins) until the arrays
// are compacted.

#include "CSlewOptimizer.h"

class CContourList;

struct ChainCandidates {
    // Takes every contour out of the list. A point's weight is 1 at minY, rising to 2 at minY + height.
    ChainCandidates(CContourList& list, double minY, double height);

    bool Empty() const { return taken == contours.size(); }
    // Turns a contour round, its end points and weights with it.
    void Reverse(std::size_t i);
    std::unique_ptr<CContour> Take(std::size_t i);

    ContourVector contours;
    std::vector<double> startX, startY, startWeight, endX, endY, endWeight;
    std::vector<unsigned char> open;
    std::size_t taken = 0;
    std::size_t firstAlive = 0;  // the first entry not yet taken

private:
    void Compact();
};
