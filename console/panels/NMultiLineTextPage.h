#pragma once
// "Text": text of several lines (a static text); the lines end in CR LF as panel items keep them.

#include "NPropertyPage.h"

namespace ZEL {

class NMultiLineTextPage : public NPropertyPage {
public:
    static constexpr int kText = 1025;

    NMultiLineTextPage() : NPropertyPage(313, "Text") {}

    std::vector<PageControl> GetControls() const override { return {{PageControlKind::MultiLineEdit, kText, "&Caption"}}; }
    void OnOpen(IPageServices& services) override;
    PageCheck TakeFields() override;

    std::string text;  // Windows-1252
};

}  // namespace ZEL
