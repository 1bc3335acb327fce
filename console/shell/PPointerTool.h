#pragma once
// The select tool: a click selects (with Shift, toggles), a drag on a selected item moves the selection or
// resizes the one selected item, and a drag on empty panel area selects every item inside the band.

#include "PPanelTool.h"

namespace ZEL {

class PPointerTool final : public PPanelTool {
public:
    using PPanelTool::PPanelTool;

    void OnLButtonDown(int flags, NPoint point) override;
    void OnLButtonUp(int flags, NPoint point) override;
};

}  // namespace ZEL
