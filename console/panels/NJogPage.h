#pragma once
// "Jog": the direction a jog control moves in (positive or negative) and the way its arrow points
// (0 up, 1 down, 2 left, 3 right, -1 none).

#include "NPropertyPage.h"

namespace ZEL {

class NJogPage : public NPropertyPage {
public:
    static constexpr int kPositive = 1106;
    static constexpr int kNegative = 1107;
    static constexpr int kUp = 1108;

    NJogPage() : NPropertyPage(250, "Jog") {}

    std::vector<PageControl> GetControls() const override;
    void OnOpen(IPageServices& services) override;
    PageCheck TakeFields() override;

    bool positive = true;
    int orientation = -1;
};

}  // namespace ZEL
