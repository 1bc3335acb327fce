#include "ChainEndIndex.h"

#include <algorithm>
#include <limits>

namespace {

// Points per leaf: scanning a few points costs less than descending to each.
constexpr std::uint32_t kLeafSize = 16;

// The chaining's cost of reaching a point: squared distance weighted by the point's height. Every cost and
// every box bound goes through here, so that both round alike.
inline double ReachCost(double dx, double dy, double weight)
{
    return (dx * dx + dy * dy) * weight;
}

// The distance along one axis from v to the nearest value in [low, high], without its sign (squared alike:
// low - v is exactly the negative of v - low).
inline double Gap(double v, double low, double high)
{
    return std::max(std::max(low - v, v - high), 0.0);
}

}  // namespace

ChainEndIndex::ChainEndIndex(std::uint32_t count, const std::function<Ends(std::uint32_t)>& endsOf, double minY,
                             double height)
    : m_minY(minY), m_height(height), m_pointsOf(std::size_t{count} * 2, kNone)
{
    std::size_t points = 0;
    for (std::uint32_t i = 0; i < count; ++i)
        points += endsOf(i).reversible ? 2 : 1;
    m_points.reserve(points);
    for (std::uint32_t i = 0; i < count; ++i) {
        const Ends c = endsOf(i);
        m_points.push_back({c.startX, c.startY, i, 0, true, 0});
        if (c.reversible)
            m_points.push_back({c.endX, c.endY, i, 1, true, 1});
    }
    m_leafOf.resize(m_points.size());
    m_nodes.reserve(NodeCount(m_points.size()));
    if (!m_points.empty())
        Build(0, static_cast<std::uint32_t>(m_points.size()), kNone);
    for (std::uint32_t p = 0; p < m_points.size(); ++p)
        m_pointsOf[m_points[p].contour * 2 + m_points[p].end] = p;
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
              m_points[begin].contour, parent, kNone, begin, end};
    for (std::uint32_t p = begin; p < end; ++p) {
        const Point& point = m_points[p];
        node.minX = std::min(node.minX, point.x);
        node.maxX = std::max(node.maxX, point.x);
        node.minY = std::min(node.minY, point.y);
        node.maxY = std::max(node.maxY, point.y);
        node.minWeight = std::min(node.minWeight, Weight(point.y));
        node.firstContour = std::min(node.firstContour, point.contour);
    }
    m_nodes.push_back(node);
    if (end - begin <= kLeafSize) {
        for (std::uint32_t p = begin; p < end; ++p)
            m_leafOf[p] = index;
        return index;
    }
    const std::uint32_t middle = begin + (end - begin) / 2;
    const bool alongX = node.maxX - node.minX >= node.maxY - node.minY;
    std::nth_element(m_points.begin() + begin, m_points.begin() + middle, m_points.begin() + end,
                     [alongX](const Point& a, const Point& b) { return alongX ? a.x < b.x : a.y < b.y; });
    Build(begin, middle, index);
    const std::uint32_t right = Build(middle, end, index);
    m_nodes[index].right = right;
    return index;
}

inline double ChainEndIndex::Bound(const Node& node, double x, double y) const
{
    return ReachCost(Gap(x, node.minX, node.maxX), Gap(y, node.minY, node.maxY), node.minWeight);
}

inline void ChainEndIndex::Offer(std::uint32_t p, std::uint64_t order)
{
    const Point& point = m_points[p];
    const double cost = ReachCost(m_x - point.x, m_y - point.y, Weight(point.y));
    // The front runs in rising cost and falling order: the last point cheaper than this one comes first in the
    // scan among all cheaper ones.
    auto at = m_front.begin();
    while (at != m_front.end() && at->cost < cost)
        ++at;
    if (at != m_front.begin() && std::prev(at)->order < order)
        return;
    if (at != m_front.end() && at->cost == cost && at->order < order)
        return;
    // It rules out the points no cheaper that come after it in the scan.
    auto past = at;
    while (past != m_front.end() && past->order > order)
        ++past;
    if (past != at) {
        *at = {order, cost, p};
        m_front.erase(std::next(at), past);
    } else {
        m_front.insert(at, {order, cost, p});
    }
}

const std::vector<ChainEndIndex::Record>& ChainEndIndex::Scan(double x, double y)
{
    m_front.clear();
    m_pending.clear();
    m_records.clear();
    if (m_nodes.empty() || m_nodes[0].firstContour == kNone)
        return m_records;
    m_x = x;
    m_y = y;
    // The first contour's points bound every other point's cost from the start.
    m_first = m_nodes[0].firstContour;
    for (std::uint32_t end = 0; end < 2; ++end) {
        const std::uint32_t p = m_pointsOf[m_first * 2 + end];
        if (p != kNone && m_points[p].alive)
            Offer(p, std::uint64_t{m_first} * 2 + m_points[p].second);
    }
    m_pending.push_back({Bound(m_nodes[0], x, y), 0});
    while (!m_pending.empty()) {
        Pending box = m_pending.back();
        m_pending.pop_back();
        Search(box);
    }
    for (auto found = m_front.rbegin(); found != m_front.rend(); ++found)
        m_records.push_back({m_points[found->point].contour, (found->order & 1) != 0});
    return m_records;
}

void ChainEndIndex::Search(Pending box)
{
    // The front stays as it is until a leaf is searched, and the bounds only grow down the nearer children:
    // the points no dearer than the bound are counted on from where they were.
    auto cheap = std::upper_bound(m_front.begin(), m_front.end(), box.bound,
                                  [](double bound, const Found& found) { return bound < found.cost; });
    const auto leastUpTo = [this](auto& at, double bound) {
        while (at != m_front.end() && at->cost <= bound)
            ++at;
        return at == m_front.begin() ? kNoOrder : std::prev(at)->order;
    };
    for (;;) {
        const Node& node = m_nodes[box.node];
        // A point found no dearer than the box's bound and before all of the box's points in the scan rules
        // them all out.
        const std::uint64_t least = leastUpTo(cheap, box.bound);
        if (least < std::uint64_t{node.firstContour} * 2 || node.firstContour == kNone)
            return;
        if (node.right == kNone) {
            for (std::uint32_t p = node.begin; p < node.end; ++p) {
                const Point& point = m_points[p];
                const std::uint64_t order = std::uint64_t{point.contour} * 2 + point.second;
                if (order < least && point.alive && point.contour != m_first)
                    Offer(p, order);
            }
            return;
        }
        Pending nearer{Bound(m_nodes[box.node + 1], m_x, m_y), box.node + 1};
        Pending farther{Bound(m_nodes[node.right], m_x, m_y), node.right};
        if (farther.bound < nearer.bound)
            std::swap(nearer, farther);
        auto farCheap = cheap;
        if (leastUpTo(farCheap, farther.bound) >= std::uint64_t{m_nodes[farther.node].firstContour} * 2)
            m_pending.push_back(farther);
        box = nearer;
    }
}

void ChainEndIndex::Reverse(std::uint32_t contour)
{
    for (std::uint32_t end = 0; end < 2; ++end) {
        const std::uint32_t p = m_pointsOf[contour * 2 + end];
        if (p != kNone)
            m_points[p].second ^= 1;
    }
}

void ChainEndIndex::Remove(std::uint32_t contour)
{
    for (std::uint32_t end = 0; end < 2; ++end) {
        const std::uint32_t p = m_pointsOf[contour * 2 + end];
        if (p == kNone || !m_points[p].alive)
            continue;
        m_points[p].alive = false;
        Refresh(m_leafOf[p]);
    }
}

void ChainEndIndex::Refresh(std::uint32_t leaf)
{
    Node& node = m_nodes[leaf];
    node.firstContour = kNone;
    for (std::uint32_t p = node.begin; p < node.end; ++p) {
        if (m_points[p].alive)
            node.firstContour = std::min(node.firstContour, m_points[p].contour);
    }
    for (std::uint32_t up = node.parent; up != kNone; up = m_nodes[up].parent) {
        Node& parent = m_nodes[up];
        const std::uint32_t first = std::min(m_nodes[up + 1].firstContour, m_nodes[parent.right].firstContour);
        if (first == parent.firstContour)
            break;
        parent.firstContour = first;
    }
}
