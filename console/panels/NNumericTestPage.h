#pragma once
// "Test" of a number control: the value it shows in test mode, kept as the edit's text.

#include "NPropertyPage.h"

namespace ZEL {

class NNumericTestPage : public NPropertyPage {
public:
    static constexpr int kNumber = 1121;

    NNumericTestPage() : NPropertyPage(301, "Test") {}

    std::vector<PageControl> GetControls() const override { return {{PageControlKind::NumberEdit, kNumber, "Number"}}; }
    void OnOpen(IPageServices&) override { SetFieldText(kNumber, text); }
    PageCheck TakeFields() override;

    // The text becomes the value without decimals ("%.f"); the value is read back as the C library's atof
    // reads the text.
    void SetValue(double value);
    double GetValue() const;

    std::string text;
};

}  // namespace ZEL
