#pragma once
// The layout strategies that place each item against the reference with one item operation: the six
// alignments and the three same-size commands.

#include "LayoutStrategy.h"
#include "NWidget.h"

namespace ZEL {

template <void (NWidget::*Operation)(const NWidget&)>
class PlacementStrategy final : public LayoutStrategy {
public:
    void Place(NWidget& item, const NWidget& reference) override { (item.*Operation)(reference); }
};

using LeftAlignment = PlacementStrategy<&NWidget::AlignLeftTo>;
using CentreAlignment = PlacementStrategy<&NWidget::CentreHorizontallyOn>;
using RightAlignment = PlacementStrategy<&NWidget::AlignRightTo>;
using TopAlignment = PlacementStrategy<&NWidget::AlignTopTo>;
using MiddleAlignment = PlacementStrategy<&NWidget::CentreVerticallyOn>;
using BottomAlignment = PlacementStrategy<&NWidget::AlignBottomTo>;
using UniformWidth = PlacementStrategy<&NWidget::MakeSameWidth>;
using UniformHeight = PlacementStrategy<&NWidget::MakeSameHeight>;
// Height first, then width (the item's own MakeSameSize).
using UniformSize = PlacementStrategy<&NWidget::MakeSameSize>;

}  // namespace ZEL
