/*
 * Keeps one contour read and answers later reads from it without reading the text again. Keep
 * stores the line starts, which the binary search in ContourFrom needs sorted by place, and the
 * elements, linking each element to the previous and next one that is bit-for-bit the same.
 * m_firsts holds, from m_from on, the first occurrence of each distinct element. ContourFrom moves
 * that window forward step by step, or rebuilds it with StartAt when it moves back.
 */
#include "ContourAheadStore.h"

#include <algorithm>
#include <bit>
#include <map>

namespace {

// Two elements are the same when every number is the same to the bit: the same arithmetic then measures them
// alike (a signed zero turns an angle half a turn).
std::array<std::uint64_t, 8> Bits(const ProgrammedElement& element)
{
    // Bit patterns tell 0.0 from -0.0.
    const auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value); };
    return {element.arc ? 1u : 0u,
            bits(element.from[0]),
            bits(element.from[1]),
            bits(element.to[0]),
            bits(element.to[1]),
            bits(element.centre[0]),
            bits(element.centre[1]),
            static_cast<std::uint64_t>(static_cast<std::int64_t>(element.direction))};
}

bool SamePoint(const ContourAheadStore::Point& p, const ContourAheadStore::Point& q)
{
    return std::bit_cast<std::uint64_t>(p[0]) == std::bit_cast<std::uint64_t>(q[0]) &&
           std::bit_cast<std::uint64_t>(p[1]) == std::bit_cast<std::uint64_t>(q[1]);
}

}  // namespace

void ContourAheadStore::Clear()
{
    m_lines.clear();
    m_elements.clear();
    m_previousSame.clear();
    m_nextSame.clear();
    m_firsts.clear();
    m_from = 0;
}

void ContourAheadStore::Keep(std::vector<LineStart> lines, std::vector<ProgrammedElement> elements)
{
    m_lines = std::move(lines);
    m_elements = std::move(elements);
    m_previousSame.assign(m_elements.size(), kNone);
    m_nextSame.assign(m_elements.size(), kNone);
    std::map<std::array<std::uint64_t, 8>, std::size_t> last;
    for (std::size_t k = 0; k < m_elements.size(); ++k) {
        // Suppose the elements are A, B, A: index 2 gets previous 0, index 0 gets next 2, and the
        // map keeps the last index.
        const auto [at, first] = last.try_emplace(Bits(m_elements[k]), k);
        if (!first) {
            m_previousSame[k] = at->second;
            m_nextSame[at->second] = k;
            at->second = k;
        }
    }
    StartAt(0);
}

void ContourAheadStore::StartAt(std::size_t from)
{
    m_from = from;
    m_firsts.clear();
    for (std::size_t k = from; k < m_elements.size(); ++k) {
        // An element counts as first when no same element lies in [from, k).
        if (m_previousSame[k] == kNone || m_previousSame[k] < from)
            m_firsts.insert(k);
    }
}

bool ContourAheadStore::ContourFrom(const LineStart& from, std::vector<ProgrammedElement>& contour)
{
    const auto line = std::lower_bound(m_lines.begin(), m_lines.end(), from.place,
                                       [](const LineStart& kept, long place) { return kept.place < place; });
    // A kept read stands for this one only when the place and every part of the state match
    // exactly; otherwise the caller reads again.
    if (line == m_lines.end() || line->place != from.place || line->pastG41G42 || !SamePoint(line->at, from.at) ||
        line->incremental != from.incremental || line->multiQuadrant != from.multiQuadrant ||
        line->modal != from.modal)
        return false;
    const std::size_t start = line->elements;
    if (start < m_from) {
        StartAt(start);
    } else {
        // Each element that falls behind hands its place on to the next that is the same, once.
        while (!m_firsts.empty() && *m_firsts.begin() < start) {
            std::size_t next = m_nextSame[*m_firsts.begin()];
            m_firsts.erase(m_firsts.begin());
            // With A, B, A moving from 0 to 1: 0 is dropped, its next, 2, is at least 1 and joins,
            // giving {1, 2}.
            while (next != kNone && next < start)
                next = m_nextSame[next];
            if (next != kNone)
                m_firsts.insert(next);
        }
        m_from = start;
    }
    contour.clear();
    contour.reserve(m_firsts.size());
    // The set is ordered, so the contour comes out in the order the elements were read.
    for (const std::size_t k : m_firsts)
        contour.push_back(m_elements[k]);
    return true;
}
