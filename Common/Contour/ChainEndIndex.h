#pragma once
// A k-d tree over the end points of the contours still to be chained, so that each step of the nearest-next
// chaining looks at the few points near the current point instead of every contour.
//
// The chaining scans the contours in list order and lets a later contour win only when it costs strictly less;
// an open contour whose end beats the best so far is turned round on the spot, even when a later one wins. The
// contours it turns round are exactly the records of that scan: put each contour's start before its end, and a
// point is a record when it costs strictly less than every point before it, that is when no other point costs
// no more and comes before it: a point so placed rules it out. The index finds all records at once (the last one
// is the contour taken): it keeps the points found that no other found point rules out, and searches the boxes
// depth first, the nearer child first, passing over a box when a point found no dearer than the box's bound
// comes before the box's lowest contour: that point rules out all of the box's points. Points passed over are
// ruled out by a point found, so the points kept once the search is over are the records. The first contours
// left in list order are kept out of the tree, in a short list (the head) passed over whole at the start of each
// scan: its records, far apart, would each cost a walk down the tree, and the cheapest of them rules out every
// box of the tree no cheaper than it. Costs are computed as the scan computes them, and a box's bound from the
// same operations on its nearest corner, so no box is passed over on a rounding difference.

#include "HugePageAllocator.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class ChainEndIndex {
public:
    // One contour's end points as the chaining sees them.
    struct Ends {
        double startX, startY, endX, endY;
        bool reversible;  // open, with turning round allowed: its end point competes too
    };
    // A record of one scan: the contour, and whether its end (its start once it is turned round) set it.
    struct Record {
        std::uint32_t contour;
        bool atEnd;
    };

    // The contours 0 to count - 1 in list order, each contour's ends asked of endsOf (twice: once to count the
    // points, once to take them), so that no copy of them all is held beside the index. A point's cost weight is
    // 1 at minY, rising to 2 at minY + height.
    ChainEndIndex(std::uint32_t count, const std::function<Ends(std::uint32_t)>& endsOf, double minY, double height);

    // The records of a scan from (x, y) over the contours not yet removed, in list order; the last one is the
    // contour to take. Empty when every contour is removed.
    const std::vector<Record>& Scan(double x, double y);
    // A contour's start and end swap roles.
    void Reverse(std::uint32_t contour);
    void Remove(std::uint32_t contour);

private:
    // A point's weight is worked out from its y when needed (always alike), not kept: a plot has a million.
    struct Point {
        double x, y;
        // Its place in the scan: its contour × 2, plus 1 while it comes second in its contour's place (its end,
        // or its start once the contour is turned round); kNoOrder once the contour is taken. Kept in the point,
        // turned with its contour, so that a leaf's points are sifted without reading other memory.
        std::uint64_t order;
    };
    struct Node {
        double minX, maxX, minY, maxY, minWeight;
        // The order of the start of the lowest contour with a point alive below; kNoOrder when there is none.
        std::uint64_t firstOrder;
        std::uint32_t parent;
        std::uint32_t right;  // the left child follows the node itself; a leaf has none
        std::uint32_t begin, end;
    };
    // A box still to be searched, with the least cost of reaching it.
    struct Pending {
        double bound;
        std::uint32_t node;
    };

    static constexpr std::uint32_t kNone = 0xffffffffu;
    static constexpr std::uint64_t kNoOrder = ~std::uint64_t{0};
    // No tree is deeper (each level halves more than a leaf's points, and there are fewer than 2^33): the boxes a
    // search puts aside lie each at a depth of its own.
    static constexpr std::size_t kDeepest = 33;

    double Weight(double y) const { return (y - m_minY) / m_height + 1.0; }
    // The nodes a tree over so many points has, so that their room is taken once.
    static std::size_t NodeCount(std::size_t points);
    std::uint32_t Build(std::uint32_t begin, std::uint32_t end, std::uint32_t parent);
    void Refresh(std::uint32_t node);
    // The leaf that holds a point, found down the tree (a table of them would cost four bytes a point).
    std::uint32_t LeafOf(std::uint32_t point) const;
    double Bound(const Node& node, double x, double y) const;
    // A point of the head: the first contours left in list order, kept out of the tree in scan order.
    struct HeadPoint {
        double x, y, weight;
        std::uint64_t order;
    };
    // Contours kept in the head: a pass over a few hundred points costs less than finding their records in the
    // tree, where they lie far apart.
    static constexpr std::uint32_t kHeadContours = 128;
    // Moves contours out of the tree into the head until it is full or no contour is left.
    void FillHead();
    void MoveIntoHead(std::uint32_t contour);
    // The contour's first point in the head, or where it would be.
    std::vector<HeadPoint>::iterator HeadOf(std::uint32_t contour);
    // Searches the tree depth first, down the nearer children, putting the farther ones aside.
    void Search();
    // Puts the point on the front unless a point found before rules it out.
    void Offer(std::uint32_t point);
    // The points on the front, the pads not counted.
    std::size_t FrontSize() const;
    // The order of the last point on the front no dearer than the bound (the first in the scan among them);
    // kNoOrder when there is none.
    std::uint64_t LeastUpTo(double bound) const;
    // The same for two bounds at once.
    std::pair<std::uint64_t, std::uint64_t> LeastUpTo(double bound, double otherBound) const;

    double m_minY = 0, m_height = 1;
    std::vector<Point, HugePageAllocator<Point>> m_points;
    std::vector<Node, HugePageAllocator<Node>> m_nodes;
    std::vector<std::uint32_t> m_pointsOf;  // per contour: its points' indices, two each (kNone for none)
    // The points found that no other point found rules out, in rising cost and so in falling order: once the
    // search is over, the records. Costs and orders (exact as doubles) lie apart, so that a place on the front is
    // found by counting comparisons over the whole of it (a few points), four at a time, not by a walk whose end
    // the branch predictor keeps missing. Once a search starts each ends in pads past the front's points, for the
    // last four.
    std::vector<double> m_frontCost;
    std::vector<double> m_frontOrder;
    std::vector<Record> m_records;

    double m_x = 0, m_y = 0;  // the point of the scan under way
    std::uint32_t m_count = 0;
    std::vector<HeadPoint> m_head;
    std::uint32_t m_headContours = 0;
    std::uint32_t m_nextHead = 0;  // the contours before it are in the head or taken
};
