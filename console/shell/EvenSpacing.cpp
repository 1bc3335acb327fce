/*
 * Spaces items along the axis the subclass supplies: Apply sorts a copy, measures the room between
 * the outer two, derives one rounded step and places each middle item from the one before it.
 */
#include "EvenSpacing.h"

#include "NWidget.h"

#include <cstdint>
#include <utility>

namespace ZEL {

std::vector<NWidget*> EvenSpacing::Sorted(const std::vector<NWidget*>& items) const
{
    std::vector<NWidget*> sorted = items;
    // Each pass brings the earliest remaining item to position p by swapping.
    for (std::size_t p = 0; p < sorted.size(); ++p) {
        for (std::size_t q = p; q < sorted.size(); ++q) {
            if (IsBefore(*sorted[q], *sorted[p]))
                std::swap(sorted[p], sorted[q]);
        }
    }
    return sorted;
}

bool EvenSpacing::Apply(const std::vector<NWidget*>& items)
{
    // Fewer than two items have nothing to space between (and no step to divide by).
    if (items.size() < 2)
        return false;
    const std::vector<NWidget*> sorted = Sorted(items);
    const NWidget& first = *sorted.front();
    const NWidget& last = *sorted.back();
    const int gap = Gap(first, last);
    if (gap <= 0)
        return false;
    std::int64_t inner = 0;
    for (std::size_t i = 1; i + 1 < sorted.size(); ++i)
        inner += Extent(*sorted[i]);
    std::int64_t distance = gap - inner;
    int mode = kAfterEdge;
    // When the middle items' extents exceed the gap, centre distances are spread instead.
    if (gap < inner) {
        distance = CentreDistance(first, last);
        mode = kCentred;
    }
    const std::int64_t steps = static_cast<std::int64_t>(sorted.size()) - 1;
    // Rounding to nearest, halves up: distance 9 over 2 steps gives (18 + 2) / 4 = 5.
    const int step = SaturateToInt((2 * distance + steps) / (2 * steps));
    const NWidget* previous = &first;
    for (std::size_t i = 1; i + 1 < sorted.size(); ++i) {
        PlaceFrom(*sorted[i], step, *previous, mode);
        previous = sorted[i];
    }
    return true;
}

}  // namespace ZEL
