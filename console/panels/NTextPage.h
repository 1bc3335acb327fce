#pragma once
// "Text": one line of text (a divider box's text, a button's caption).

#include "NPropertyPage.h"

namespace ZEL {

class NTextPage : public NPropertyPage {
public:
    static constexpr int kText = 1025;

    NTextPage() : NPropertyPage(152, "Text") {}

    std::vector<PageControl> GetControls() const override { return {{PageControlKind::Edit, kText, "&Caption"}}; }
    void OnOpen(IPageServices& services) override;
    PageCheck TakeFields() override;

    std::string text;  // Windows-1252
};

}  // namespace ZEL
