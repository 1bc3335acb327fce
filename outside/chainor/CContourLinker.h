#pragma once
// Joins the open contours of a list whose ends meet within a tolerance into longer contours. Only contours of
// the same tool are joined; one is turned round where that makes its end meet. A contour whose own two ends
// meet counts as closed and is left alone, so linking again at the same tolerance changes nothing.

#include "CPoint3D.h"
#include "HugePageAllocator.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class CContour;
class CContourList;

class CContourLinker {
public:
    explicit CContourLinker(double tolerance);

    // Joins in place; a joined contour takes the list position of the earliest of its parts. Returns the
    // number of contours that were joined onto another.
    int Link(CContourList& list);

private:
    // One free end of a linkable contour, with the point the search tests held in place; its tool is asked of the
    // contour only once the point meets. Packed to 20 bytes: a plot's million strokes have two ends each.
#pragma pack(push, 4)
    struct End {
        double x, y;
        std::uint32_t index : 31;
        std::uint32_t atStart : 1;
    };
#pragma pack(pop)
    struct ChainLink {
        std::size_t index;
        bool reversed;
    };

    bool IsLinkable(const CContour& contour) const;
    static int ToolKey(const CContour& contour);
    std::uint64_t CellKey(int tool, std::int64_t cx, std::int64_t cy) const;
    std::int64_t CellOf(double v) const;
    // A cell key's bits spread over the word: its top bits pick the bucket and the bit of the occupied cells.
    static std::uint64_t Spread(std::uint64_t cellKey);
    std::uint32_t BucketOf(std::uint64_t spread) const;
    // 0, 1, or 2 for two or more: how many ends lie in the cell and the cells sharing its counter, at least as
    // many as in the cell.
    unsigned EndsInCell(std::uint64_t spread) const;
    std::uint64_t CounterOf(std::uint64_t spread, int table) const;
    unsigned CountIn(int table, std::uint64_t counter) const;
    // Calls visit(End, spread cell key) for both ends of each linkable contour, in list order.
    template <class Visit>
    void ForEachEnd(Visit&& visit) const;
    void IndexEnds();
    int JoinAll(CContourList& list);
    // The first unused contour of the tool with an end within the tolerance of the point; an end that needs
    // no reversal wins over one that does at the same contour. The point is itself an end in the index (the
    // chain's), so its own cell holds at least that one.
    bool FindEnd(const CPoint3D& point, int tool, bool wantStart, End& found);
    bool FindInBucket(std::uint32_t bucket, const CPoint3D& point, int tool, bool wantStart, End& found,
                      bool haveFound);
    std::deque<ChainLink> BuildChain(std::size_t seed);
    std::unique_ptr<CContour> Assemble(const std::deque<ChainLink>& chain);

    double m_tolerance;
    double m_cell;
    std::vector<std::unique_ptr<CContour>> m_contours;
    std::vector<bool> m_used;
    std::vector<bool> m_linkable;  // per contour, as it came in
    // The ends in buckets of cells (a hash of tool and cell, many cells to a bucket, about two ends to a bucket),
    // in list order within a bucket: one flat array, so that a plot's hundreds of thousands of ends take no
    // allocation each.
    std::vector<End, HugePageAllocator<End>> m_ends;  // read in no order
    std::vector<std::uint32_t> m_bucketBegin;  // per bucket, and one past the last
    std::vector<std::uint32_t> m_bucketEnd;    // per bucket: past the ends kept (used ones are dropped)
    int m_bucketShift = 63;
    // Two tables of two bits, sixteen to a bucket (about eight to an end), each counting up to two the ends of the
    // cells falling there by a hash of its own: a point's neighbour cells are mostly empty, and its own cell mostly
    // holds only the end it is; these small tables say so without reading the buckets.
    static constexpr int kCountersPerBucketLog2 = 4;
    std::vector<std::uint64_t> m_occupied[2];
    int m_occupiedShift = 60;
};
