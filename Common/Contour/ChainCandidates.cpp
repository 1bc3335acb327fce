/*
 * Moves the list's contours into a vector, builds the end-point index over them, and on each take
 * applies the scan's turnings to the index before handing out the chosen contour.
 */
#include "ChainCandidates.h"

#include "CContour.h"
#include "CContourList.h"

ChainCandidates::ChainCandidates(CContourList& list, double minY, double height, bool allowReverse)
{
    m_contours.reserve(list.Count());
    // Taking from the head keeps each contour's vector index equal to its list position, which the
    // index's scan order relies on.
    while (auto contour = list.RemoveHead())
        m_contours.push_back(std::move(contour));
    auto endsOf = [this, allowReverse](std::uint32_t i) {
        const CContour& contour = *m_contours[i];
        const CPoint3D& s = contour.StartPoint();
        const CPoint3D& e = contour.EndPoint();
        // A closed contour gives only its start, whatever allowReverse says.
        return ChainEndIndex::Ends{s.x, s.y, e.x, e.y, allowReverse && !contour.IsClosed()};
    };
    m_index.emplace(static_cast<std::uint32_t>(m_contours.size()), endsOf, minY, height);
    m_turned.assign(m_contours.size(), false);
    m_left = m_contours.size();
}

std::unique_ptr<CContour> ChainCandidates::TakeNearest(const CPoint3D& from)
{
    const auto& records = m_index->Scan(from.x, from.y);
    if (records.empty())
        return nullptr;
    // The scan turns round each open contour whose end beats every point before it, the taken one included.
    for (const ChainEndIndex::Record& record : records) {
        if (record.atEnd) {
            m_turned[record.contour] = !m_turned[record.contour];
            m_index->Reverse(record.contour);
        }
    }
    // The last record costs strictly least, so it is the contour taken.
    const std::uint32_t taken = records.back().contour;
    m_index->Remove(taken);
    --m_left;
    // The index has already swapped its ends, so only the contour itself is turned here.
    if (m_turned[taken])
        m_contours[taken]->Reverse();
    return std::move(m_contours[taken]);
}
