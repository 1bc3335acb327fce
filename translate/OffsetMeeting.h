#pragma once
// Where two offset elements of the tool compensation meet: an offset line or an offset circle, each taken
// without end. The compensated path turns from the offset of one element to the offset of the next at the
// first point where they meet.

#include <array>
#include <optional>

struct OffsetElement {
    bool circle = false;
    std::array<double, 2> point{};      // a point of the line, or the circle's centre
    std::array<double, 2> direction{};  // the line's unit direction of travel
    double radius = 0.0;                // the circle's
    int turn = 0;                       // the circle's direction of travel: -1 clockwise, +1 counter-clockwise
    // The side of the offset where the tool stays clear of its element: +1 right of the line's travel or
    // outside the circle, -1 left of it or inside.
    int clearSide = 0;

    static OffsetElement Line(const std::array<double, 2>& point, const std::array<double, 2>& direction,
                              int clearSide)
    {
        return {false, point, direction, 0.0, 0, clearSide};
    }
    static OffsetElement Circle(const std::array<double, 2>& centre, double radius, int turn, int clearSide)
    {
        return {true, centre, {}, radius, turn, clearSide};
    }
};

// Where `before`, the offset of the element that ends at a corner, meets `after`, the offset of the element
// that starts there; `from` is the point of `before` at the corner. The path goes along `before` from `from`
// (forwards at an outer corner, backwards at an inner one) out of the part of the plane where the tool would
// cut into the element after the corner, and turns where it first meets `after`. None where they do not meet.
// Offsets that touch, within the rounding of their numbers, meet where they touch.
std::optional<std::array<double, 2>> FirstMeeting(const OffsetElement& before, const std::array<double, 2>& from,
                                                  const OffsetElement& after);
