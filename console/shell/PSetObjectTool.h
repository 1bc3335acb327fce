#pragma once
// The tool that sets the alignment object: the item under the release point becomes the primary item.

#include "PPanelTool.h"

namespace ZEL {

class PSetObjectTool final : public PPanelTool {
public:
    using PPanelTool::PPanelTool;

    void OnLButtonUp(int flags, NPoint point) override;
};

}  // namespace ZEL
