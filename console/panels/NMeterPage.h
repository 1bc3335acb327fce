#pragma once
// "Range" of a needle meter: the values at both ends, the angles of both ends (0 to 180 degrees) and the
// number of ticks (0 to 1000).

#include "NPropertyPage.h"

namespace ZEL {

class NMeterPage : public NPropertyPage {
public:
    static constexpr int kMinRange = 1074;
    static constexpr int kMaxRange = 1075;
    static constexpr int kTicks = 1076;
    static constexpr int kMinAngle = 1077;
    static constexpr int kMaxAngle = 1078;

    NMeterPage() : NPropertyPage(241, "Range") {}

    std::vector<PageControl> GetControls() const override;
    void OnOpen(IPageServices& services) override;
    PageCheck TakeFields() override;

    double minRange = 0;
    double maxRange = 0;
    double minAngle = 0;
    double maxAngle = 0;
    int ticks = 0;
};

}  // namespace ZEL
