#pragma once
// "Font" of the number controls: the font's height, exchanged as an integer; the arrows reach 1 to 32767.

#include "NPropertyPage.h"

namespace ZEL {

class NFontHeightPage : public NPropertyPage {
public:
    static constexpr int kHeight = 1099;

    NFontHeightPage() : NPropertyPage(283, "Font") {}

    std::vector<PageControl> GetControls() const override
    {
        return {{PageControlKind::SpinEdit, kHeight, "Height", {}, 1, 32767}};
    }
    void OnOpen(IPageServices&) override { ShowInt(kHeight, height); }
    PageCheck TakeFields() override { return TakeInt(kHeight, height); }

    int height = 0;
};

}  // namespace ZEL
