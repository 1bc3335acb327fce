/*
 * Places each item, the first one included, against the first one; an empty selection changes
 * nothing and gives false.
 */
#include "LayoutStrategy.h"

#include "NWidget.h"

namespace ZEL {

bool LayoutStrategy::Apply(const std::vector<NWidget*>& items)
{
    if (items.empty())
        return false;
    const NWidget& reference = *items.front();
    for (NWidget* item : items)
        Place(*item, reference);
    return true;
}

}  // namespace ZEL
