#pragma once

// The programmed contour a look-ahead read from a place in the loaded text on, kept for the look-aheads that start
// at a later line of it: a path kept under G41/G42 across many passes turns straight back at each pass, and each
// turn is judged against the contour up to G40; read again at every turn, the reading grows with the square of
// the passes.

#include "ProgrammedElement.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

class ContourAheadStore {
public:
    using Point = std::array<double, 2>;
    // What a read of the contour stood at when it began a line: the line's place, the point the contour had
    // reached, the modes its motions run under, how many elements were read before it, and whether the read had
    // passed the G41/G42 it reads through (a read begun there would end at a later one).
    struct LineStart {
        long place = 0;
        Point at{};
        bool incremental = false;
        bool multiQuadrant = false;
        int modal = 0;
        std::size_t elements = 0;
        bool pastG41G42 = false;
    };

    void Clear();
    // Keeps a read: the state at each line it began, and the elements it read, in order.
    void Keep(std::vector<LineStart> lines, std::vector<ProgrammedElement> elements);
    // The contour a read begun at `from` would give, each element that appears more than once taken once, where
    // it first appears (it is as near a way as its first appearance): false when nothing kept tells it (no kept
    // read began a line there in the same state).
    bool ContourFrom(const LineStart& from, std::vector<ProgrammedElement>& contour);

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // The first of the elements from m_from on that are not the same as one before them in that range.
    void StartAt(std::size_t from);

    std::vector<LineStart> m_lines;
    std::vector<ProgrammedElement> m_elements;
    std::vector<std::size_t> m_previousSame;  // the last element before each one that is the same, or kNone
    std::vector<std::size_t> m_nextSame;      // the first element after each one that is the same, or kNone
    std::size_t m_from = 0;
    std::set<std::size_t> m_firsts;
};
