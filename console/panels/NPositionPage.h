#pragma once
// "General": the item's position and size, with no range check.

#include "NPropertyPage.h"

namespace ZEL {

class NPositionPage : public NPropertyPage {
public:
    static constexpr int kX = 1007;
    static constexpr int kY = 1008;
    static constexpr int kWidth = 1010;
    static constexpr int kHeight = 1009;

    NPositionPage() : NPropertyPage(151, "General") {}

    std::vector<PageControl> GetControls() const override;
    void OnOpen(IPageServices& services) override;
    PageCheck TakeFields() override;

    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

}  // namespace ZEL
