#pragma once
// How a layout command places the selected items: the base places every item against the first one (the
// primary item, the reference of every alignment); the spacing strategies have their own Apply. Strategies
// move and size items only through the item's own operations, in the panel's logical units.

#include <vector>

namespace ZEL {

class NWidget;

class LayoutStrategy {
public:
    virtual ~LayoutStrategy() = default;

    // False leaves the panel as it was, and the command is dropped.
    virtual bool Apply(const std::vector<NWidget*>& items);
    virtual void Place(NWidget& item, const NWidget& reference) {}
};

}  // namespace ZEL
