#pragma once
// "Range" of a bar: its minimum and maximum and its orientation (0 horizontal, 1 vertical, -1 none).

#include "NPropertyPage.h"

namespace ZEL {

class NProgressPage : public NPropertyPage {
public:
    static constexpr int kMin = 1063;
    static constexpr int kMax = 1064;
    static constexpr int kHorizontal = 1079;
    static constexpr int kVertical = 1080;

    NProgressPage() : NPropertyPage(213, "Range") {}

    std::vector<PageControl> GetControls() const override;
    void OnOpen(IPageServices& services) override;
    PageCheck TakeFields() override;

    int minimum = 0;
    int maximum = 0;
    int orientation = -1;
};

}  // namespace ZEL
