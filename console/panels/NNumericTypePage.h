#pragma once
// "Precision": the number of decimals a number control shows, 0 to 10.

#include "NPropertyPage.h"

namespace ZEL {

class NNumericTypePage : public NPropertyPage {
public:
    static constexpr int kPrecision = 1059;

    NNumericTypePage() : NPropertyPage(154, "Precision") {}

    std::vector<PageControl> GetControls() const override { return {{PageControlKind::Edit, kPrecision, "&Precision"}}; }
    void OnOpen(IPageServices&) override { ShowInt(kPrecision, precision); }
    PageCheck TakeFields() override { return TakeInt(kPrecision, precision, 0, 10); }

    int precision = 0;
};

}  // namespace ZEL
