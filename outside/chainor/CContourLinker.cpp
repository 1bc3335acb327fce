#include "CContourLinker.h"

#include "CContour.h"
#include "CContourList.h"
#include "CToolDefinition.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace {

// Tool key of a contour without tools; such contours are joined only with each other.
constexpr int kNoTool = INT_MIN;
// Smallest grid cell, for a tolerance of 0 (only coinciding ends meet).
constexpr double kSmallestCell = 1e-9;
// Cell coordinates are clamped so that far-off points cannot overflow the key.
constexpr double kCellLimit = 1e15;

CPoint3D EndOf(const CContour& contour, bool atStart)
{
    return atStart ? contour.StartPoint() : contour.EndPoint();
}

}  // namespace

CContourLinker::CContourLinker(double tolerance)
    : m_tolerance(tolerance > 0.0 ? tolerance : 0.0), m_cell(std::max(tolerance, kSmallestCell))
{
}

int CContourLinker::ToolKey(const CContour& contour)
{
    return contour.tools.empty() || !contour.tools.front() ? kNoTool : contour.tools.front()->toolNumber;
}

bool CContourLinker::IsLinkable(const CContour& contour) const
{
    return !contour.IsClosed() && DistanceXY(contour.StartPoint(), contour.EndPoint()) > m_tolerance;
}

inline std::int64_t CContourLinker::CellOf(double v) const
{
    double cell = std::floor(v / m_cell);
    return static_cast<std::int64_t>(std::clamp(cell, -kCellLimit, kCellLimit));
}

inline std::uint64_t CContourLinker::CellKey(int tool, std::int64_t cx, std::int64_t cy) const
{
    std::uint64_t key = static_cast<std::uint32_t>(tool);
    key = key * 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint64_t>(cx);
    key = key * 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint64_t>(cy);
    return key;
}

inline std::uint64_t CContourLinker::Spread(std::uint64_t cellKey)
{
    return cellKey * 0x9E3779B97F4A7C15ULL;
}

inline std::uint32_t CContourLinker::BucketOf(std::uint64_t spread) const
{
    return static_cast<std::uint32_t>(spread >> m_bucketShift);
}

inline std::uint64_t CContourLinker::CounterOf(std::uint64_t spread, int table) const
{
    // The second table spreads the key once more, so that cells sharing a counter in one rarely share in both.
    return (table == 0 ? spread : spread * 0xD6E8FEB86659FD93ULL) >> m_occupiedShift;
}

inline unsigned CContourLinker::CountIn(int table, std::uint64_t counter) const
{
    return (m_occupied[table][counter >> 5] >> (counter & 31) * 2) & 3;
}

inline unsigned CContourLinker::EndsInCell(std::uint64_t spread) const
{
    // Each table counts the ends of the cells sharing a counter, never fewer than the cell's: the smaller
    // count is the closer.
    const unsigned first = CountIn(0, CounterOf(spread, 0));
    return first == 0 ? 0 : std::min(first, CountIn(1, CounterOf(spread, 1)));
}

template <class Visit>
void CContourLinker::ForEachEnd(Visit&& visit) const
{
    for (std::size_t i = 0; i < m_contours.size(); ++i) {
        if (!m_linkable[i])
            continue;
        const CContour& contour = *m_contours[i];
        const int tool = ToolKey(contour);
        for (bool atStart : {true, false}) {
            const CPoint3D p = EndOf(contour, atStart);
            End end{p.x, p.y, static_cast<std::uint32_t>(i), atStart ? 1u : 0u};
            visit(end, Spread(CellKey(tool, CellOf(p.x), CellOf(p.y))));
        }
    }
}

void CContourLinker::IndexEnds()
{
    if (m_contours.size() >= (std::size_t{1} << 31))
        throw std::length_error("Too many contours to link.");
    m_linkable.resize(m_contours.size());
    std::size_t count = 0;
    for (std::size_t i = 0; i < m_contours.size(); ++i) {
        m_linkable[i] = IsLinkable(*m_contours[i]);
        count += m_linkable[i] ? 2 : 0;
    }
    // About one bucket for two ends: a bucket holds a few more ends to read, and the bucket tables take half the room.
    int bits = 1;
    while ((std::size_t{2} << bits) < count)
        ++bits;
    m_bucketShift = 64 - bits;
    const std::size_t buckets = std::size_t{1} << bits;
    m_bucketBegin.assign(buckets + 1, 0);
    m_occupiedShift = m_bucketShift - kCountersPerBucketLog2;
    for (auto& table : m_occupied)
        table.assign(std::max<std::size_t>(buckets << kCountersPerBucketLog2 >> 5, 1), 0);
    ForEachEnd([this](const End&, std::uint64_t spread) {
        ++m_bucketBegin[BucketOf(spread) + 1];
        for (int table = 0; table < 2; ++table) {
            const std::uint64_t counter = CounterOf(spread, table);
            if (CountIn(table, counter) < 2)
                m_occupied[table][counter >> 5] += std::uint64_t{1} << (counter & 31) * 2;
        }
    });
    for (std::size_t b = 0; b < buckets; ++b)
        m_bucketBegin[b + 1] += m_bucketBegin[b];
    m_ends.resize(count);
    m_bucketEnd.assign(m_bucketBegin.begin(), m_bucketBegin.end() - 1);
    ForEachEnd([this](const End& end, std::uint64_t spread) { m_ends[m_bucketEnd[BucketOf(spread)]++] = end; });
}

bool CContourLinker::FindEnd(const CPoint3D& point, int tool, bool wantStart, End& found)
{
    bool any = false;
    std::int64_t cx = CellOf(point.x);
    std::int64_t cy = CellOf(point.y);
    for (std::int64_t dx = -1; dx <= 1; ++dx) {
        for (std::int64_t dy = -1; dy <= 1; ++dy) {
            // Most cells around a point hold no end, and the point's own cell often only the end the point
            // is (the chain's, already used): their buckets are not read at all.
            const std::uint64_t spread = Spread(CellKey(tool, cx + dx, cy + dy));
            const unsigned ends = EndsInCell(spread);
            if (ends > (dx == 0 && dy == 0 ? 1u : 0u))
                any = FindInBucket(BucketOf(spread), point, tool, wantStart, found, any) || any;
        }
    }
    return any;
}

bool CContourLinker::FindInBucket(std::uint32_t bucket, const CPoint3D& point, int tool, bool wantStart, End& found,
                                  bool haveFound)
{
    // A bucket's ends stay in list order, so the first that meets the point is the bucket's best (an end that
    // meets lies in one of the cells searched, whatever other cells share its bucket); the one after it may be
    // the same contour's other end, which wins when it needs no turning round.
    End* const begin = m_ends.data() + m_bucketBegin[bucket];
    End* const end = m_ends.data() + m_bucketEnd[bucket];
    std::size_t skipped = 0;
    bool any = false;
    auto meets = [&](const End& candidate) {
        return std::hypot(candidate.x - point.x, candidate.y - point.y) <= m_tolerance &&
               ToolKey(*m_contours[candidate.index]) == tool;
    };
    auto take = [&](const End& candidate) {
        if (!haveFound || candidate.index < found.index ||
            (candidate.index == found.index && static_cast<bool>(candidate.atStart) == wantStart)) {
            found = candidate;
            haveFound = any = true;
        }
    };
    for (End* at = begin; at != end; ++at) {
        if (m_used[at->index]) {
            ++skipped;
            continue;
        }
        if (!meets(*at))
            continue;
        take(*at);
        if (at + 1 != end && at[1].index == at->index && meets(at[1]))
            take(at[1]);
        break;
    }
    // Ends of joined contours are dropped once skipping them costs more than keeping them, so that many ends
    // at one point (a star) are not scanned again for every join.
    if (skipped > 16 && skipped * 2 > static_cast<std::size_t>(end - begin)) {
        End* kept = std::remove_if(begin, end, [this](const End& e) { return m_used[e.index]; });
        m_bucketEnd[bucket] = static_cast<std::uint32_t>(kept - m_ends.data());
    }
    return any;
}

std::deque<CContourLinker::ChainLink> CContourLinker::BuildChain(std::size_t seed)
{
    std::deque<ChainLink> chain{{seed, false}};
    m_used[seed] = true;
    const int tool = ToolKey(*m_contours[seed]);
    CPoint3D head = m_contours[seed]->StartPoint();
    CPoint3D tail = m_contours[seed]->EndPoint();
    auto closed = [&] { return DistanceXY(head, tail) <= m_tolerance; };

    End end{};
    while (!closed() && FindEnd(tail, tool, true, end)) {
        m_used[end.index] = true;
        chain.push_back({end.index, end.atStart == 0});
        tail = EndOf(*m_contours[end.index], end.atStart == 0);
    }
    while (!closed() && FindEnd(head, tool, false, end)) {
        m_used[end.index] = true;
        chain.push_front({end.index, end.atStart != 0});
        head = EndOf(*m_contours[end.index], end.atStart == 0);
    }
    return chain;
}

std::unique_ptr<CContour> CContourLinker::Assemble(const std::deque<ChainLink>& chain)
{
    auto prepared = [this](const ChainLink& link) {
        std::unique_ptr<CContour> contour = std::move(m_contours[link.index]);
        if (link.reversed)
            contour->Reverse();
        contour->NormaliseOrder();  // Absorb appends at the stored tail
        return contour;
    };
    std::unique_ptr<CContour> joined = prepared(chain.front());
    for (std::size_t i = 1; i < chain.size(); ++i)
        joined->Absorb(prepared(chain[i]));
    return joined;
}

int CContourLinker::Link(CContourList& list)
{
    m_contours.clear();
    // Room taken once: a vector grown by doubling hands back blocks the allocator then keeps for itself.
    m_contours.reserve(list.Count());
    while (auto contour = list.RemoveHead())
        m_contours.push_back(std::move(contour));
    m_used.assign(m_contours.size(), false);
    IndexEnds();

    int joins = 0;
    try {
        joins = JoinAll(list);
    } catch (...) {
        // Whatever was not yet put back goes back unjoined, so that the list stays whole.
        for (auto& contour : m_contours) {
            if (contour)
                list.Add(std::move(contour));
        }
        m_contours.clear();
        throw;
    }
    m_contours.clear();
    m_ends = {};
    m_linkable = {};
    m_occupied[0] = {};
    m_occupied[1] = {};
    m_bucketBegin = {};
    m_bucketEnd = {};
    return joins;
}

int CContourLinker::JoinAll(CContourList& list)
{
    int joins = 0;
    for (std::size_t i = 0; i < m_contours.size(); ++i) {
        if (m_used[i])
            continue;
        if (!m_linkable[i]) {
            m_used[i] = true;
            list.PutBack(std::move(m_contours[i]));
            continue;
        }
        std::deque<ChainLink> chain = BuildChain(i);
        joins += static_cast<int>(chain.size()) - 1;
        // A contour joined to none comes back as it went out.
        if (chain.size() == 1)
            list.PutBack(Assemble(chain));
        else
            list.Add(Assemble(chain));
    }
    return joins;
}
