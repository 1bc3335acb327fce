#include "ChainEndIndex.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// Points per leaf: scanning a few points costs less than descending to each, and the nodes of a plot of a million
// strokes take a tenth of its memory: leaves of up to 32 points take half the nodes of 16, and no longer.
constexpr std::uint32_t kLeafSize = 32;

// The chaining's cost of reaching a point: squared distance weighted by the point's height. Every cost and
// every box bound goes through here, so that both round alike.
inline double ReachCost(double dx, double dy, double weight)
{
    return (dx * dx + dy * dy) * weight;
}

// The front is counted over four values at a time (two vector compares); it keeps three pads after its last
// point, which no count takes in: a cost of infinity and an order of -1.
using Pair = double __attribute__((vector_size(16)));
using PairMask = decltype(Pair{} < Pair{});
constexpr double kPadCost = std::numeric_limits<double>::infinity();
constexpr double kPadOrder = -1.0;
constexpr std::size_t kPads = 3;

// The distances along x and along y from a point to the nearest point of a box, without their signs (squared
// alike: low - v is exactly the negative of v - low). Worked out as a pair, as maxima of vectors: GCC turns the
// scalar form into a branch on whether the point lies within the box's span, which no predictor foresees.
inline Pair Gaps(Pair at, Pair low, Pair high)
{
    const Pair below = low - at, above = at - high;
    const Pair gap = below < above ? above : below;
    return gap < 0.0 ? Pair{} : gap;
}

inline Pair PairAt(const double* values, std::size_t i)
{
    Pair pair;
    std::memcpy(&pair, values + i, sizeof pair);
    return pair;
}

// How many of the front's values stand in the relation to v: a sum of comparisons, free of branches but the
// loop's own.
template <class Relation>
inline std::size_t CountWhere(const double* values, std::size_t count, double v, Relation relation)
{
    PairMask sum{};
    for (std::size_t i = 0; i < count; i += 4)
        sum += relation(PairAt(values, i), v) + relation(PairAt(values, i + 2), v);
    return static_cast<std::size_t>(-(sum[0] + sum[1]));
}

const auto kLessThan = [](Pair values, double v) { return values < v; };
const auto kAtMost = [](Pair values, double v) { return values <= v; };
const auto kGreaterThan = [](Pair values, double v) { return values > v; };

// How many are no more than v, and no more than w, in one pass.
inline std::pair<std::size_t, std::size_t> CountUpTo(const double* values, std::size_t count, double v, double w)
{
    PairMask sumV{}, sumW{};
    for (std::size_t i = 0; i < count; i += 4) {
        const Pair low = PairAt(values, i), high = PairAt(values, i + 2);
        sumV += (low <= v) + (high <= v);
        sumW += (low <= w) + (high <= w);
    }
    return {static_cast<std::size_t>(-(sumV[0] + sumV[1])), static_cast<std::size_t>(-(sumW[0] + sumW[1]))};
}

}  // namespace

ChainEndIndex::ChainEndIndex(std::uint32_t count, const std::function<Ends(std::uint32_t)>& endsOf, double minY,
                             double height)
    : m_minY(minY), m_height(height), m_pointsOf(std::size_t{count} * 2, kNone), m_count(count)
{
    std::size_t points = 0;
    for (std::uint32_t i = 0; i < count; ++i)
        points += endsOf(i).reversible ? 2 : 1;
    m_points.reserve(points);
    for (std::uint32_t i = 0; i < count; ++i) {
        const Ends c = endsOf(i);
        m_points.push_back({c.startX, c.startY, std::uint64_t{i} * 2});
        if (c.reversible)
            m_points.push_back({c.endX, c.endY, std::uint64_t{i} * 2 + 1});
    }
    m_nodes.reserve(NodeCount(m_points.size()));
    if (!m_points.empty())
        Build(0, static_cast<std::uint32_t>(m_points.size()), kNone);
    // Nothing is turned round yet: a point's order says which end of its contour it is.
    for (std::uint32_t p = 0; p < m_points.size(); ++p)
        m_pointsOf[m_points[p].order] = p;
    FillHead();
}

void ChainEndIndex::FillHead()
{
    while (m_headContours < kHeadContours && m_nextHead < m_count)
        MoveIntoHead(m_nextHead++);
}

void ChainEndIndex::MoveIntoHead(std::uint32_t contour)
{
    std::uint32_t points[2];
    std::size_t alive = 0;
    for (std::uint32_t end = 0; end < 2; ++end) {
        const std::uint32_t p = m_pointsOf[contour * 2 + end];
        if (p != kNone && m_points[p].order != kNoOrder)
            points[alive++] = p;
    }
    if (alive == 0)
        return;  // taken while in the tree
    if (alive == 2 && m_points[points[1]].order < m_points[points[0]].order)
        std::swap(points[0], points[1]);
    for (std::size_t i = 0; i < alive; ++i) {
        Point& point = m_points[points[i]];
        m_head.push_back({point.x, point.y, Weight(point.y), point.order});
        point.order = kNoOrder;
        Refresh(LeafOf(points[i]));
    }
    ++m_headContours;
}

std::vector<ChainEndIndex::HeadPoint>::iterator ChainEndIndex::HeadOf(std::uint32_t contour)
{
    return std::lower_bound(m_head.begin(), m_head.end(), std::uint64_t{contour} * 2,
                            [](const HeadPoint& point, std::uint64_t order) { return point.order < order; });
}

std::size_t ChainEndIndex::NodeCount(std::size_t points)
{
    if (points <= kLeafSize)
        return points == 0 ? 0 : 1;
    return 1 + NodeCount(points / 2) + NodeCount(points - points / 2);
}

std::uint32_t ChainEndIndex::Build(std::uint32_t begin, std::uint32_t end, std::uint32_t parent)
{
    const auto index = static_cast<std::uint32_t>(m_nodes.size());
    Node node{m_points[begin].x, m_points[begin].x, m_points[begin].y, m_points[begin].y, Weight(m_points[begin].y),
              m_points[begin].order & ~std::uint64_t{1}, parent, kNone, begin, end};
    for (std::uint32_t p = begin; p < end; ++p) {
        const Point& point = m_points[p];
        node.minX = std::min(node.minX, point.x);
        node.maxX = std::max(node.maxX, point.x);
        node.minY = std::min(node.minY, point.y);
        node.maxY = std::max(node.maxY, point.y);
        node.minWeight = std::min(node.minWeight, Weight(point.y));
        node.firstOrder = std::min(node.firstOrder, point.order & ~std::uint64_t{1});
    }
    m_nodes.push_back(node);
    if (end - begin <= kLeafSize)
        return index;
    const std::uint32_t middle = begin + (end - begin) / 2;
    const bool alongX = node.maxX - node.minX >= node.maxY - node.minY;
    const auto first = m_points.begin() + begin, nth = m_points.begin() + middle, last = m_points.begin() + end;
    if (alongX)
        std::nth_element(first, nth, last, [](const Point& a, const Point& b) { return a.x < b.x; });
    else
        std::nth_element(first, nth, last, [](const Point& a, const Point& b) { return a.y < b.y; });
    Build(begin, middle, index);
    const std::uint32_t right = Build(middle, end, index);
    m_nodes[index].right = right;
    return index;
}

inline std::size_t ChainEndIndex::FrontSize() const { return m_frontCost.size() - kPads; }

inline double ChainEndIndex::Bound(const Node& node, double x, double y) const
{
    const Pair gaps = Gaps(Pair{x, y}, Pair{node.minX, node.minY}, Pair{node.maxX, node.maxY});
    return ReachCost(gaps[0], gaps[1], node.minWeight);
}

inline std::uint64_t ChainEndIndex::LeastUpTo(double bound) const
{
    const std::size_t upTo = CountWhere(m_frontCost.data(), FrontSize(), bound, kAtMost);
    return upTo == 0 ? kNoOrder : static_cast<std::uint64_t>(m_frontOrder[upTo - 1]);
}

inline std::pair<std::uint64_t, std::uint64_t> ChainEndIndex::LeastUpTo(double bound, double otherBound) const
{
    const auto [upTo, otherUpTo] = CountUpTo(m_frontCost.data(), FrontSize(), bound, otherBound);
    return {upTo == 0 ? kNoOrder : static_cast<std::uint64_t>(m_frontOrder[upTo - 1]),
            otherUpTo == 0 ? kNoOrder : static_cast<std::uint64_t>(m_frontOrder[otherUpTo - 1])};
}

inline void ChainEndIndex::Offer(std::uint32_t p)
{
    const Point& point = m_points[p];
    const std::uint64_t order = point.order;
    const double cost = ReachCost(m_x - point.x, m_y - point.y, Weight(point.y));
    // The front runs in rising cost and falling order: the last point cheaper than this one comes first in the
    // scan among all cheaper ones.
    const std::size_t size = FrontSize();
    const auto orderValue = static_cast<double>(order);  // exact: orders are below 2^34
    const std::size_t at = CountWhere(m_frontCost.data(), size, cost, kLessThan);
    if (at != 0 && m_frontOrder[at - 1] < orderValue)
        return;
    // A point of the same cost rules it out when it comes first, or when it is the point itself.
    if (at != size && m_frontCost[at] == cost && m_frontOrder[at] <= orderValue)
        return;
    // It rules out the points no cheaper that come after it in the scan: in falling order, those from at on
    // up to the last one after it (the ones before at come before it, as the first test showed).
    const std::size_t past = std::max(at, CountWhere(m_frontOrder.data(), size, orderValue, kGreaterThan));
    if (past != at) {
        m_frontCost[at] = cost;
        m_frontOrder[at] = orderValue;
        m_frontCost.erase(m_frontCost.begin() + at + 1, m_frontCost.begin() + past);
        m_frontOrder.erase(m_frontOrder.begin() + at + 1, m_frontOrder.begin() + past);
    } else {
        m_frontCost.insert(m_frontCost.begin() + at, cost);
        m_frontOrder.insert(m_frontOrder.begin() + at, orderValue);
    }
}

const std::vector<ChainEndIndex::Record>& ChainEndIndex::Scan(double x, double y)
{
    m_frontCost.clear();
    m_frontOrder.clear();
    m_records.clear();
    if (m_head.empty())
        return m_records;  // the head is empty only once every contour is taken
    m_x = x;
    m_y = y;
    // The head's records, each cheaper than every point before it, put on the front in rising cost. The
    // cheapest of them rules out every box of the tree no cheaper than it: the tree's contours all come after.
    double least = 0;
    for (const HeadPoint& point : m_head) {
        const double cost = ReachCost(x - point.x, y - point.y, point.weight);
        if (m_frontCost.empty() || cost < least) {
            least = cost;
            m_frontCost.push_back(cost);
            m_frontOrder.push_back(static_cast<double>(point.order));
        }
    }
    std::reverse(m_frontCost.begin(), m_frontCost.end());
    std::reverse(m_frontOrder.begin(), m_frontOrder.end());
    m_frontCost.insert(m_frontCost.end(), kPads, kPadCost);
    m_frontOrder.insert(m_frontOrder.end(), kPads, kPadOrder);
    if (!m_nodes.empty() && m_nodes[0].firstOrder != kNoOrder)
        Search();
    for (std::size_t i = FrontSize(); i-- > 0;) {
        const auto order = static_cast<std::uint64_t>(m_frontOrder[i]);
        m_records.push_back({static_cast<std::uint32_t>(order >> 1), (order & 1) != 0});
    }
    return m_records;
}

void ChainEndIndex::Search()
{
    // Depth first, the farther child put aside at each level: never more boxes aside than the tree is deep.
    std::array<Pending, kDeepest + 1> aside;
    std::size_t asideCount = 0;
    Pending box{Bound(m_nodes[0], m_x, m_y), 0};
    // A point found no dearer than the box's bound and before all of the box's points in the scan rules them all
    // out (a box with no point alive has kNoOrder, past every point). The front stays as it is until a leaf is
    // searched: a child's least order, counted with its sibling's, holds until then.
    std::uint64_t least = LeastUpTo(box.bound);
    for (;;) {
        for (;;) {
            const Node& node = m_nodes[box.node];
            if (least < node.firstOrder)
                break;
            if (node.right == kNone) {
                // A point removed has kNoOrder. The points to offer are picked first without a branch on each
                // (about half of a leaf's points are, in no order a predictor could learn).
                std::array<std::uint32_t, kLeafSize> picked;
                std::uint32_t pickedCount = 0;
                for (std::uint32_t p = node.begin; p < node.end; ++p) {
                    picked[pickedCount] = p;
                    pickedCount += m_points[p].order < least;
                }
                for (std::uint32_t i = 0; i < pickedCount; ++i)
                    Offer(picked[i]);
                break;
            }
            Pending nearer{Bound(m_nodes[box.node + 1], m_x, m_y), box.node + 1};
            Pending farther{Bound(m_nodes[node.right], m_x, m_y), node.right};
            if (farther.bound < nearer.bound)
                std::swap(nearer, farther);
            const auto [nearerLeast, fartherLeast] = LeastUpTo(nearer.bound, farther.bound);
            if (fartherLeast >= m_nodes[farther.node].firstOrder)
                aside[asideCount++] = farther;
            box = nearer;
            least = nearerLeast;
        }
        if (asideCount == 0)
            return;
        box = aside[--asideCount];
        least = LeastUpTo(box.bound);
    }
}

void ChainEndIndex::Reverse(std::uint32_t contour)
{
    if (contour < m_nextHead) {
        // In the head its two points sit side by side: they swap places, keeping the places' orders.
        auto at = HeadOf(contour);
        if (at != m_head.end() && std::next(at) != m_head.end() && (std::next(at)->order >> 1) == contour) {
            std::swap(at->x, std::next(at)->x);
            std::swap(at->y, std::next(at)->y);
            std::swap(at->weight, std::next(at)->weight);
        } else if (at != m_head.end() && (at->order >> 1) == contour) {
            at->order ^= 1;
        }
        return;
    }
    for (std::uint32_t end = 0; end < 2; ++end) {
        const std::uint32_t p = m_pointsOf[contour * 2 + end];
        if (p != kNone && m_points[p].order != kNoOrder)
            m_points[p].order ^= 1;
    }
}

void ChainEndIndex::Remove(std::uint32_t contour)
{
    if (contour < m_nextHead) {
        auto from = HeadOf(contour);
        auto to = from;
        while (to != m_head.end() && (to->order >> 1) == contour)
            ++to;
        if (from == to)
            return;
        m_head.erase(from, to);
        --m_headContours;
        FillHead();
        return;
    }
    for (std::uint32_t end = 0; end < 2; ++end) {
        const std::uint32_t p = m_pointsOf[contour * 2 + end];
        if (p == kNone || m_points[p].order == kNoOrder)
            continue;
        m_points[p].order = kNoOrder;
        Refresh(LeafOf(p));
    }
}

std::uint32_t ChainEndIndex::LeafOf(std::uint32_t point) const
{
    // A node's points are those of its left child (the node after it) and then those of its right child.
    std::uint32_t node = 0;
    while (m_nodes[node].right != kNone)
        node = point < m_nodes[m_nodes[node].right].begin ? node + 1 : m_nodes[node].right;
    return node;
}

void ChainEndIndex::Refresh(std::uint32_t leaf)
{
    Node& node = m_nodes[leaf];
    node.firstOrder = kNoOrder;
    for (std::uint32_t p = node.begin; p < node.end; ++p) {
        if (m_points[p].order != kNoOrder)
            node.firstOrder = std::min(node.firstOrder, m_points[p].order & ~std::uint64_t{1});
    }
    for (std::uint32_t up = node.parent; up != kNone; up = m_nodes[up].parent) {
        Node& parent = m_nodes[up];
        const std::uint64_t first = std::min(m_nodes[up + 1].firstOrder, m_nodes[parent.right].firstOrder);
        if (first == parent.firstOrder)
            break;
        parent.firstOrder = first;
    }
}
