#pragma once
// Even spacing along one axis. The items are ordered by their leading edge (an exchange sort, so items with
// the same edge keep the order it gives them); the first and the last stay where they are and the ones
// between are placed at equal steps: equal gaps when they fit between the outer two, else equal centre
// distances. The step is rounded to the nearest unit, halves up; the last gap takes the difference.

#include "LayoutStrategy.h"

namespace ZEL {

class EvenSpacing : public LayoutStrategy {
public:
    bool Apply(const std::vector<NWidget*>& items) override;

protected:
    // Place modes of the item operations: after the previous item's far edge, or centred on it.
    static constexpr int kAfterEdge = 0;
    static constexpr int kCentred = 1;

    // The axis: which item comes first, the space between two items, the distance of their centres, an
    // item's extent, and placing an item a step from the previous one.
    virtual bool IsBefore(const NWidget& item, const NWidget& other) const = 0;
    virtual int Gap(const NWidget& first, const NWidget& last) const = 0;
    virtual int CentreDistance(const NWidget& first, const NWidget& last) const = 0;
    virtual int Extent(const NWidget& item) const = 0;
    virtual void PlaceFrom(NWidget& item, int step, const NWidget& previous, int mode) const = 0;

private:
    std::vector<NWidget*> Sorted(const std::vector<NWidget*>& items) const;
};

}  // namespace ZEL
