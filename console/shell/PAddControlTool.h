#pragma once
// The tools that place a new item: the band dragged (or a click) gives the new item's rectangle. The six
// placing tools differ only in the type of item they place.

#include "PPanelTool.h"
#include "WidgetType.h"

namespace ZEL {

class PAddControlTool : public PPanelTool {
public:
    using PPanelTool::PPanelTool;

    void OnLButtonDown(int flags, NPoint point) override;
    void OnLButtonUp(int flags, NPoint point) override;
    bool OnSetCursor(NPoint point) override;
    virtual int GetItemType() const = 0;
};

template <int ItemType>
class PPlacingTool final : public PAddControlTool {
public:
    using PAddControlTool::PAddControlTool;
    int GetItemType() const override { return ItemType; }
};

using PStaticTextTool = PPlacingTool<kWidgetStaticText>;
using PDividerTool = PPlacingTool<kWidgetStaticBox>;
using PPictureTool = PPlacingTool<kWidgetStaticBitmap>;
using PDynamicTool = PPlacingTool<kWidgetDynamic>;
using PMDIOkTool = PPlacingTool<kWidgetOkButton>;
using PMDICancelTool = PPlacingTool<kWidgetCancelButton>;

}  // namespace ZEL
