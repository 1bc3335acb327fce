#pragma once
// "Text" of a two-state control: the caption shown when on and the one shown when off.

#include "NPropertyPage.h"

namespace ZEL {

class NStateTextPage : public NPropertyPage {
public:
    static constexpr int kOn = 1103;
    static constexpr int kOff = 1104;

    NStateTextPage() : NPropertyPage(315, "Text") {}

    std::vector<PageControl> GetControls() const override
    {
        return {{PageControlKind::Edit, kOn, "On Caption"}, {PageControlKind::Edit, kOff, "Off"}};
    }
    void OnOpen(IPageServices& services) override;
    PageCheck TakeFields() override;

    std::string onText;   // Windows-1252
    std::string offText;  // Windows-1252
};

}  // namespace ZEL
