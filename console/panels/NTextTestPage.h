#pragma once
// "Test": the text a control shows in test mode.

#include "NPropertyPage.h"

namespace ZEL {

class NTextTestPage : public NPropertyPage {
public:
    static constexpr int kText = 1122;

    NTextTestPage() : NPropertyPage(302, "Test") {}

    std::vector<PageControl> GetControls() const override { return {{PageControlKind::Edit, kText, "Text"}}; }
    void OnOpen(IPageServices& services) override;
    PageCheck TakeFields() override;

    std::string text;  // Windows-1252
};

}  // namespace ZEL
