#pragma once
// The property sheet until its windows exist: every sheet is cancelled, so editing properties changes nothing.

#include "IPropertySheetRunner.h"

namespace ZEL {

class NoPropertySheetRunner final : public IPropertySheetRunner {
public:
    bool RunModal(NControlProperties&) override { return false; }
};

}  // namespace ZEL
